#pragma once
// The splash component of the Init scene: fits the splash background over its own rectangle,
// waits 0.6 s, then loads the next scene by build index (Start) additively.
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHost.h"
#include "engine/ui/RectTransform.h"

class InitScreen : public engine::RoutineHost {
 public:
  // The splash background, set in the scene.
  engine::Ref<engine::GameObject> mBg_Normal;

  void Start() override;
  // Scales the background to cover this object's rectangle, centred.
  void FitBackground();

  static constexpr float kSplashSeconds = 0.6f;

 private:
  engine::Routine LoadNext();
  bool captured_ = false;
  float bgWidth_ = 0.f, bgHeight_ = 0.f;
};
