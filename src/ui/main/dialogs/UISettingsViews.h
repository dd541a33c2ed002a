/*
 * Declares the settings page, the language popup, the popup's rows and the interface through which
 * the page talks to the player's card. Page, popup and row each split in two: a binder class finds
 * children by path, and a derived class adds the behaviour on top. The page keeps a reference to
 * the card, while the popup keeps its list of row widgets and its own tap state. Each row carries
 * its own language number and selected flag.
 */
#pragma once
// The settings page (page 4 of the main view, UI_MAIN_SETTING_RECT) and the language popup
// (ViewIds::Language, UI_LANGUAGE) with its rows (UI_LANGUAGE_NODE).
//
// The page is an IMainPage (src/core/view/IMainPage.h) driven by the main view. The player's card
// (UI_COMMON_PROFILE_SHORT) is reached through IProfileCard, which the short profile implements.
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/ViewController.h"
#include "src/ui/main/dialogs/MainPopup.h"

// What the settings page asks of the player's card.
class IProfileCard {
 public:
  virtual ~IProfileCard() = default;
  // Comes before the other calls: in the short profile this creates the portrait node, and until
  // then SetPortrait and SetFrame have nothing to act on. An empty listenerGetter is accepted
  // there and falls back to ZEventListener::Get.
  virtual void Init(bool clickablePortrait, const std::function<ZEventListener*(engine::GameObject*)>& listenerGetter) = 0;
  virtual void SetPortrait() = 0;
  virtual void RefreshName() = 0;
  virtual void RefreshEditButton() = 0;
  // Separate from RefreshName: in the short profile this one picks which of two name labels is
  // visible, while RefreshName fills the text of both.
  virtual void RefreshGoldName() = 0;
  virtual void SetFrame() = 0;
  virtual void Refresh() = 0;
};

// Path lookups start at this component's own game object, which BindRoot hands to the binder, so
// BindRoot has to run before R, T or O.
class UIMainSettingPageWidgetBinder : public MainPageBase {
 public:
  void BindRoot() { binder_.SetRoot(gameObject()); }
  // Null when the object's transform is not a RectTransform, so callers check the result.
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::RectTransform* R(const char* path) { return binder_.Get<engine::RectTransform>(path); }
  engine::RichText* T(const char* path) { return binder_.Get<engine::RichText>(path); }
  engine::GameObject* O(const char* path) { return binder_.Object(path); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIMainSettingPageWidget : public UIMainSettingPageWidgetBinder {
 public:
  // ---- page operations (the others are MainPageBase's) ----
  void SetPageSize(glm::vec2 size, glm::vec2 sizeWithTopInset) override;
  void Localize() override;
  void OnOpen() override;
  void OnClose() override;
  void Refresh() override;

  // ---- buttons ----
  void OnSoundClick();
  void OnMusicClick();
  void OnShakeClick();
  void OnRateClick();
  void OnOrdersClick();
  void OnContactClick();
  void OnLanguageClick();
  void OnPrivacyClick();

  void RefreshSoundIcon();
  void RefreshMusicIcon();
  void RefreshShakeIcon();
  void HideFacebookButton();
  void RefreshFrame();
  void RegisterEvents(bool on);
  // The "enable" boolean of the remote orders section (any other value counts as false).
  static bool OrdersEnabled();

 protected:
  void OnBind() override;

 private:
  IProfileCard* Card() const;
  // Held as a game object because IProfileCard is a plain interface without an engine base that a
  // Ref could track.
  engine::Ref<engine::GameObject> card_;
};

class UILanguageNodeWidgetBinder : public engine::Component {
 public:
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RichText* lan_tmpu() { return binder_.Get<engine::RichText>("lan_tmpu"); }
  engine::GameObject* select_go() { return binder_.Object("select_go"); }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UILanguageNodeWidget : public UILanguageNodeWidgetBinder {
 public:
  // Shared ownership: the row keeps both sprites loaded for as long as it holds them.
  std::shared_ptr<engine::Sprite> NormalSp, SelectSp;
  void Init(int language);
  void RefreshLabel();
  void SetSelected(bool selected);
  int language() const { return language_; }
  bool selected() const { return selected_; }

 private:
  engine::Ref<engine::UIImage> image_;
  // Starts at 0, so language() also returns 0 on a row that has not been given a language yet.
  int language_ = 0;
  bool selected_ = false;
};

// Paths are relative to the popup's root; bg_close_go and debug_go sit beside main_rect, not
// inside it, so moving main_rect does not move them.
class UILanguageViewBinder : public MainPopupView {
 public:
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle_tmpu"); }
  engine::RectTransform* festval_rect() { return Bind<engine::RectTransform>("main_rect/festval_rect"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::RectTransform* lan_rect() { return Bind<engine::RectTransform>("main_rect/lan_rect"); }
  engine::GameObject* debug_go() { return BindObject("debug_go"); }
};

class UILanguageView : public UILanguageViewBinder {
 public:
  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnTick() override;

  void RefreshSelection();
  void PickLanguage(int language);
  void OnDebugTap();
  void OnCloseClick();
  void Close();
  // The returned reference is valid only while the view exists, and a row in it can be destroyed
  // earlier, so test each Ref before use.
  const std::vector<engine::Ref<UILanguageNodeWidget>>& rows() const { return rows_; }
  int tapCount() const { return taps_; }

 private:
  std::vector<engine::Ref<UILanguageNodeWidget>> rows_;
  int taps_ = 0;
  float lastTap_ = 0.f;
};

// Adds nothing to the template; it gives the popup a controller type of its own to register under
// its view id.
class LanguageViewController : public ViewController<UILanguageView> {};

void RegisterSettingsViews(ComponentRegistry& registry);
