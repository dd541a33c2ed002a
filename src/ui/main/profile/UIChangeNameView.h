#pragma once
// The change-name popup (ViewIds::ChangeName, UI_CHANGE_NAME). Input mode (the first name, asked
// for by the rank page with the argument true) and change mode (from the short profile, no
// argument) behave alike; only their texts differ, and only a change counts towards
// PlayerDataKey::ChangeNameCount.
//
// A name is 3..11 characters of digits, Latin letters and blanks, trimmed, and free of blacklisted
// words. Characters outside that set are taken out while typing, with one notice per edit.
#include <string>
#include <string_view>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "src/core/ids/view/ChangeName.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/ui/main/dialogs/MainPopup.h"

class UIChangeNameViewBinder : public MainPopupView {
 public:
  static constexpr int kCharacterLimit = 11;
  static constexpr int kMinLength = 3;

  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle_tmpu"); }
  engine::RectTransform* festval_rect() { return Bind<engine::RectTransform>("main_rect/festval_rect"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>("main_rect/inner/desc_tmpu"); }
  engine::InputField* name_tinput() { return Bind<engine::InputField>("main_rect/inner/name_tinput"); }
  engine::RichText* name_text_tmpu() { return Bind<engine::RichText>("main_rect/inner/name_tinput/Text Area/name_text_tmpu"); }
  engine::RichText* name_hint_tmpu() { return Bind<engine::RichText>("main_rect/inner/name_tinput/Text Area/name_hint_tmpu"); }
  engine::GameObject* confirm_btn() { return BindObject("main_rect/confirm_btn"); }
  engine::RichText* confirm_tmpu() { return Bind<engine::RichText>("main_rect/confirm_btn/confirm_tmpu"); }
  engine::RectTransform* show_notice_rect() { return Bind<engine::RectTransform>("main_rect/show_notice_rect"); }
};

class UIChangeNameView : public UIChangeNameViewBinder {
 public:
  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;

  void SetInputMode(bool inputMode) { inputMode_ = inputMode; }
  bool inputMode() const { return inputMode_; }
  void OnInputChanged(const std::string& text);
  void ShowNotice(const std::string& key);
  void OnCloseClick();
  void OnConfirmClick();
  void Close();

  // White space (blanks, tabs, line ends) taken off both ends.
  static std::string Trim(std::string_view text);
  // Length in UTF-16 units, the measure of the minimum length.
  static int Utf16Length(std::string_view text);

 private:
  void ClearInput();
  bool inputMode_ = false;
  int inputListener_ = 0;
};

class ChangeNameViewController : public ParamsViewController<UIChangeNameView, UIViews::ChangeName> {
 public:
  void OnParams(const Params& params) override {
    if (UIChangeNameView* v = view()) v->SetInputMode(params.inputMode);
  }
};

void RegisterChangeNameView(ComponentRegistry& registry);
