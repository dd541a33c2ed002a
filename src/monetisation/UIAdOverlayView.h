#pragma once
// The simulated network's full-screen ad in the game window: "ad playing" with a countdown and a
// skip button over whatever is on screen. When the countdown runs out the ad was watched; the skip
// button closes it early. Either way the view reports once and destroys itself.
//
// Template: assets/templates/views/ui_ad_overlay.json (root class UIAdOverlayView, its own canvas
// above every view). Bound paths: "panel_rect/countdown" (Text), "panel_rect/skip_btn" (Image that
// takes the tap), "panel_rect/title" and "panel_rect/subtitle" (Text).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"

class UIAdOverlayView : public engine::Component {
 public:
  static constexpr const char* kTemplate = "views/ui_ad_overlay.json";
  static constexpr const char* kCountdownPath = "panel_rect/countdown";
  static constexpr const char* kSkipPath = "panel_rect/skip_btn";
  static constexpr const char* kTitlePath = "panel_rect/title";
  static constexpr const char* kSubtitlePath = "panel_rect/subtitle";
  static constexpr int kSortingOrder = 30000;

  // Opens the overlay from its template (none when the template is missing: then `done` runs at
  // once with true, the ad counting as watched).
  static UIAdOverlayView* Open(int seconds, const std::string& subtitle, std::function<void(bool watched)> done);
  static void Register(ComponentRegistry& registry);

  float remaining = 0.f;
  void Skip() { Finish(false); }

  void Awake() override;
  void Update() override;

 private:
  void Finish(bool watched);
  void ShowCountdown();
  std::function<void(bool)> done_;
  engine::Ref<engine::Text> countdown_;
  int shown_ = -1;
  bool finished_ = false;
};

// The simulated network's banner: a strip of the banner's height along the bottom of the game
// window, above every view, while the banner is shown.
//
// Template: assets/templates/views/ui_banner_strip.json (root class UIBannerStrip, its own canvas).
// Bound path: "strip_rect" (Image; its height follows the banner's height in screen pixels).
class UIBannerStrip : public engine::Component {
 public:
  static constexpr const char* kTemplate = "views/ui_banner_strip.json";
  static constexpr const char* kStripPath = "strip_rect";
  static constexpr int kSortingOrder = 29000;

  static void Show(float heightPixels);
  static void Hide();
  static UIBannerStrip* Current();

  float heightPixels = 0.f;
  void Update() override;
  void ApplyHeight();
};

// The network's presenters: rewarded and interstitial ads play in the overlay, the banner is the
// strip.
void InstallAdOverlay(ComponentRegistry& registry);
