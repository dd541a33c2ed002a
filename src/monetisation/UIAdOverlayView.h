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

// The network's presenter: rewarded and interstitial ads play in the overlay.
void InstallAdOverlay(ComponentRegistry& registry);
