#pragma once
// Ties the tween manager to an engine: one manager per engine, advanced in the Tweens phase with
// the frame's scaled and unscaled deltas. TweenManager::Default() is the current engine's manager.
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {

class Engine;

class TweenService {
 public:
  explicit TweenService(Engine& engine);
  ~TweenService();
  TweenManager& manager() { return manager_; }

 private:
  Engine& engine_;
  int systemId_ = -1;
  TweenManager manager_;
};

// A routine wait that ends when the tween completes or is killed (or when it is empty).
WaitUntil WaitForTween(const TweenPtr& tween);

}  // namespace engine
