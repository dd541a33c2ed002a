#pragma once
// A small circular progress: a fill image that spans 0.071..0.925 of its circle and a "full" mark.
// Template: assets/templates/widgets/ui_main_circle_pro.json.
//
//   UIMainCircleProWidget* w = page->CreateCircleProgress(parentRect);
//   w->SetProgress(0.4f);
//   co_yield w->AnimateProgress(1.f);   // 0.5 s, ease out sine
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/ui/widgets/UICoinDisplays.h"

class UIMainCircleProWidgetBinder : public RootBinder<UIMainCircleProWidgetBinder> {
 public:
  static constexpr const char* kFill = "pro_img";
  static constexpr const char* kFull = "pro_full_go";
  engine::UIImage* pro_img() { return binder_.Get<engine::UIImage>(kFill); }
  engine::GameObject* pro_full_go() { return binder_.Object(kFull); }
};

class UIMainCircleProWidget : public UIMainCircleProWidgetBinder {
 public:
  // Stores the progress clamped to 0..1; the full mark shows exactly at 1.
  void SetProgress(float value);
  // Tweens the stored progress to the target (clamped) over 0.5 s and ends when the tween does.
  engine::Routine AnimateProgress(float target);
  float progress() const { return progress_; }

 private:
  float progress_ = 0.f;
};

void RegisterCircleProgress(ComponentRegistry& registry);
