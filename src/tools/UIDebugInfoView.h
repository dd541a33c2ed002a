#pragma once
// The frame-rate overlay (ViewIds::DebugInfo, open on every scene above all views): the rounded rate
// of FpsCounter in a corner while the stored switch ShowFpsState is on, at most ten updates a
// second. Outside developer mode it shows nothing. Template ui_debug_info.json.
#include "engine/ui/Text.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"

class ComponentRegistry;

class UIDebugInfoView : public UIViewBase {
 public:
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RichText* fps_tmpu() { return Bind<engine::RichText>("main_rect/fps_tmpu"); }

  void OnInit() override;
  void OnOpen() override;
  void OnTick() override;
  void RefreshVisibility(bool force);
  bool shown() const { return shown_; }

 private:
  glm::vec2 offsetMin_{0.f};
  double lastText_ = -1.0;
  bool shown_ = false;
};

class DebugInfoViewController : public ViewController<UIDebugInfoView> {
 public:
  void OnVisibleChanged(bool visible) override;
};

void RegisterDebugInfoView(ComponentRegistry& registry);
