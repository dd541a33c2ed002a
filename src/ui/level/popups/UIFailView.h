/*
 * Splits the fail popup in three: a binder that turns template paths into typed getters, the view
 * that fills those parts and answers taps, and a controller that brings outside events to the view
 * while it is visible. The getters ask Bind or BindObject on each call instead of storing
 * pointers. The view itself keeps only its pre-prop row, the panel's base height and what was
 * settled at the last opening.
 */
#pragma once
// The fail popup (ViewIds::Fail, ui_fail.json), opened by the controller once a lost level is booked:
// the pre-props for the next try, a retry, a video retry that adds the three pre-props, and a close
// button back to the home screen. Styled by the difficulty of the level just played. The
// interstitial "n_lv_failed" plays after the open animation, or on the close and retry taps when
// misc_config's play_interstitial_on_click is true.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/view/ViewController.h"
#include "src/player/items/ItemId.h"
#include "src/ui/level/popups/PopupSupport.h"
#include "src/ui/level/popups/PrePropRow.h"

class UICommonPrePropNode;

// One path can be read as several kinds: main_rect serves both as a rect to resize and as an image
// to restyle. The paths have to match the object names in the template.
class UIFailViewBinder : public UIDifficultyPopup {
 public:
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kCloseImg = "main_rect/close_btn/close_img";
  static constexpr const char* kWarn = "main_rect/warn_rect";
  static constexpr const char* kWarnText = "main_rect/warn_rect/warn_tmpu";
  static constexpr const char* kInner = "main_rect/inner_img";
  static constexpr const char* kPrePropDesc = "main_rect/inner_img/pre_prop_desc/pre_prop_desc_tmpu";
  static constexpr const char* kPrePropRect = "main_rect/inner_img/pre_prop_rect";
  static constexpr const char* kHeartIcon = "main_rect/inner_img/heart_break/heart_icon";
  static constexpr const char* kLoseLife = "main_rect/inner_img/heart_break/lose_life_tmpu";
  static constexpr const char* kRetry = "main_rect/btns/retry_btn";
  static constexpr const char* kRetryText = "main_rect/btns/retry_btn/retry_tmpu";
  static constexpr const char* kAdRetry = "main_rect/btns/ad_retry_btn";
  static constexpr const char* kAdRetryText = "main_rect/btns/ad_retry_btn/ad_play_tmpu";
  static std::vector<BindPath> AllPaths();

  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>(kMain); }
  engine::UIImage* main_img() { return Bind<engine::UIImage>(kMain); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>(kTitle); }
  engine::GameObject* close_btn() { return BindObject(kClose); }
  engine::UIImage* close_img() { return Bind<engine::UIImage>(kCloseImg); }
  engine::RectTransform* warn_rect() { return Bind<engine::RectTransform>(kWarn); }
  engine::RichText* warn_tmpu() { return Bind<engine::RichText>(kWarnText); }
  engine::UIImage* inner_img() { return Bind<engine::UIImage>(kInner); }
  engine::RichText* pre_prop_desc_tmpu() { return Bind<engine::RichText>(kPrePropDesc); }
  engine::RectTransform* pre_prop_rect() { return Bind<engine::RectTransform>(kPrePropRect); }
  engine::UIImage* heart_icon() { return Bind<engine::UIImage>(kHeartIcon); }
  engine::RichText* lose_life_tmpu() { return Bind<engine::RichText>(kLoseLife); }
  engine::GameObject* retry_btn() { return BindObject(kRetry); }
  engine::RichText* retry_tmpu() { return Bind<engine::RichText>(kRetryText); }
  engine::GameObject* ad_retry_btn() { return BindObject(kAdRetry); }
  engine::RichText* ad_play_tmpu() { return Bind<engine::RichText>(kAdRetryText); }
};

class UIFailView : public UIFailViewBinder {
 public:
  // Used to ask whether a video is ready, to play it and to pick its end out of the ad events. All
  // three have to use the same name, or the retry after the video would never start.
  static constexpr const char* kVideoPlacement = "v_lv_start_add_prop";
  static constexpr const char* kInterstitial = "n_lv_failed";
  // Added to the panel's base height when the difficulty is not 0, to make room for the warning
  // row.
  static constexpr float WarningHeight = 64.f;

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void OnCloseClick();
  void OnRetryClick();
  void OnVideoRetryClick();
  // Reached through the controller's ad event, not from a tap; it acts only on kVideoPlacement.
  void OnVideoAdOver(const std::string& placement);
  // The controller calls this on OnAddProp, so the buttons can follow a change of stock without
  // the popup being reopened.
  void RefreshPrePropButtons() { prePropRow_.Refresh(); }

  int difficulty() const { return difficulty_; }
  bool interstitialOnTap() const { return interstitialOnTap_; }
  const std::vector<UICommonPrePropNode*>& prePropButtons() const { return prePropRow_.buttons(); }

 private:
  bool CheckLives();
  void PlayInterstitial();
  void Retry(const std::vector<ItemId>* extras);

  PrePropRow prePropRow_;
  // The panel's height without the warning row; 0 until OnInit has read it.
  float baseMainHeight_ = 0.f;
  // As of the last OnOpen, and 0 before the first.
  int difficulty_ = 0;
  // Set by OnOpen. The video retry tap does not look at it, so no interstitial plays ahead of the
  // video.
  bool interstitialOnTap_ = false;
};

class FailViewController : public ViewController<UIFailView> {
 public:
  void OnVisibleChanged(bool visible) override;
};

void RegisterFailView(ComponentRegistry& registry);
