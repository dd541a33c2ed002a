// 500 live tweens and 20 particle systems advanced once per frame (the Tweens phase plus the
// particle systems' updates), without rendering.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/tween/TweenTargets.h"

namespace {

void BM_TweensAndParticlesPerFrame(benchmark::State& state) {
  engine::testing::Harness h;
  std::vector<engine::GameObject*> objs;
  for (int i = 0; i < 500; ++i) {
    auto* go = engine::GameObject::Create("T");
    objs.push_back(go);
    auto tw = engine::LocalMoveTo(&go->transform(), glm::vec3(static_cast<float>(i), 1.f, 0.f), 2.f);
    tw->SetLoops(-1, engine::LoopType::Yoyo)->SetEase(engine::Ease::InOutSine);
  }
  std::vector<engine::ParticleSystem*> systems;
  for (int i = 0; i < 20; ++i) {
    auto* go = engine::GameObject::Create("P");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    systems.push_back(ps);
    ps->emissionRate = 60.f;
    ps->startLifetime = 1.f;
    ps->gravity = {0.f, -2.f, 0.f};
    ps->Play();
  }
  h.Step(120);  // warm: the particle systems reach their steady count (~60 each)
  for (auto _ : state) h.Step(1);
  state.counters["tweens"] = static_cast<double>(engine::TweenManager::Default().ActiveCount());
  int particles = 0;
  for (auto* ps : systems) particles += ps->particleCount();
  state.counters["particles"] = particles;
}
BENCHMARK(BM_TweensAndParticlesPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
