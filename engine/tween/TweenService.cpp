#include "engine/tween/TweenService.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

TweenService::TweenService(Engine& engine) : engine_(engine) {
  systemId_ = engine_.AddSystem(FramePhase::Tweens, [this] {
    manager_.Update(engine_.clock().deltaTime(), engine_.clock().unscaledDeltaTime());
  });
}

TweenService::~TweenService() {
  // Tweens may hold callbacks into objects that are gone by now: drop them without running any.
  manager_.KillAll(false);
}

WaitUntil WaitForTween(const TweenPtr& tween) {
  std::weak_ptr<Tween> weak = tween;
  return WaitUntil{[weak] {
    auto t = weak.lock();
    return !t || !t->IsActive() || t->IsComplete();
  }};
}

TweenManager* CurrentEngineTweenManager() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  return &e->Service<TweenService>().manager();
}

}  // namespace engine
