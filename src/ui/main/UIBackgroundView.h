#pragma once
// The full-screen picture behind a level on desktop builds: "bg_rect" (a raw image) is scaled
// uniformly so that it covers the whole view, keeping its aspect ratio (cropped on one axis). The
// view lives on the back canvas, which draws before the scene's cameras: the board draws over it.
//
// Template: assets/templates/views/ui_background.json.
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"

class UIBackgroundViewBinder : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_rect";
};

class UIBackgroundView : public UIBackgroundViewBinder {
 public:
  void OnInit() override;
  // The cover scale of a picture of `design` size in a view of `view` size.
  static float CoverScale(glm::vec2 view, glm::vec2 design);
};

class BackgroundViewController : public ViewController<UIBackgroundView> {};

void RegisterBackgroundView(ComponentRegistry& registry);
