#pragma once
// The privacy popup (ViewId PrivacyPolocy): a title, a short note on what the game keeps, a button
// that opens the privacy address in the system's browser and a close button. Opened with
// [address]; the settings page passes its configured address, so this view never reads settings of
// the screens above it. Without an address the read button is hidden. The close button, a tap
// beside the panel and the back key close it.
//
// Template assets/templates/views/ui_privacy_polocy.json (root class UIPrivacyPolocyView).
#include <string>

#include "engine/core/Args.h"
#include "engine/routine/Routine.h"
#include "engine/text/RichText.h"
#include "src/core/ids/view/PrivacyPolocy.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"

class ComponentRegistry;

class UIPrivacyPolocyView : public UIViewBase {
 public:
  static constexpr const char* kBgClose = "bg_close_go";
  static constexpr const char* kPanel = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kDesc = "main_rect/desc_rect/desc_tmpu";
  static constexpr const char* kOpen = "main_rect/open_btn";
  static constexpr const char* kOpenText = "main_rect/open_btn/open_tmpu";

  void OnInit() override;
  void OnRefresh() override;
  void OnTick() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  // The address the read button opens (empty: the button is hidden).
  void SetUrl(const std::string& url);
  const std::string& url() const { return url_; }

  void OnOpenClick();
  void Close();

 private:
  template <class Method>
  void OnClickOf(const char* path, Method method);

  std::string url_;
  // Whether the back stack was empty at the last tick: the back key is this view's only then (the
  // UI manager closes the top of a non-empty stack itself).
  bool backStackWasEmpty_ = true;
};

class PrivacyPolocyViewController : public ParamsViewController<UIPrivacyPolocyView, UIViews::PrivacyPolocy> {
 public:
  void OnParams(const Params& params) override;
};

void RegisterPrivacyPolocyView(ComponentRegistry& registry);
