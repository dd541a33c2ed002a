// Cost of one engine frame with many updating components, and of a routine pass.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/routine/RoutineHost.h"
#include "engine/testing/Harness.h"

namespace {
struct Spinner : engine::Component {
  float angle = 0;
  void Update() override { angle += 1.f; }
};

engine::Routine Ticker(int* n) {
  for (;;) {
    ++*n;
    co_yield engine::NextFrame{};
  }
}

void BM_Frame(benchmark::State& state) {
  engine::testing::HarnessOptions o;
  o.storeFile = "";
  engine::testing::Harness h(o);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) engine::GameObject::Create("Obj")->AddComponent<Spinner>();
  h.Step(2);
  for (auto _ : state) h.Step();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000);

// A frame of a scene set like the game's: a few components that work every frame, many under
// hidden parents (views kept alive while closed), many that have no per-frame work at all (plain
// interface scripts, which most components are).
struct Idle : engine::Component {};

void BM_FrameSceneSet(benchmark::State& state) {
  engine::testing::HarnessOptions o;
  o.storeFile = "";
  engine::testing::Harness h(o);
  const int working = static_cast<int>(state.range(0)), hidden = static_cast<int>(state.range(1)),
            idle = static_cast<int>(state.range(2));
  for (int i = 0; i < working; ++i) engine::GameObject::Create("Working")->AddComponent<Spinner>();
  for (int v = 0; v < 20; ++v) {
    engine::GameObject* view = engine::GameObject::Create("HiddenView");
    for (int i = 0; i < hidden / 20; ++i) engine::GameObject::Create("Part", view)->AddComponent<Spinner>();
    view->SetActive(false);
  }
  engine::GameObject* shown = engine::GameObject::Create("ShownView");
  for (int i = 0; i < idle; ++i) engine::GameObject::Create("Script", shown)->AddComponent<Idle>();
  h.Step(2);
  for (auto _ : state) h.Step();
  state.SetItemsProcessed(state.iterations() * working);
}
BENCHMARK(BM_FrameSceneSet)->Args({100, 2000, 2000})->ArgNames({"working", "hidden", "idle"});

void BM_FrameWithRoutines(benchmark::State& state) {
  engine::testing::HarnessOptions o;
  o.storeFile = "";
  engine::testing::Harness h(o);
  const int n = static_cast<int>(state.range(0));
  int ticks = 0;
  auto* host = engine::GameObject::Create("Host")->AddComponent<engine::RoutineHost>();
  for (int i = 0; i < n; ++i) host->StartRoutine(Ticker(&ticks));
  h.Step(2);
  for (auto _ : state) h.Step();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000);

void BM_RefResolve(benchmark::State& state) {
  engine::testing::HarnessOptions o;
  o.storeFile = "";
  engine::testing::Harness h(o);
  engine::Ref<engine::GameObject> r = engine::GameObject::Create("Target");
  for (auto _ : state) benchmark::DoNotOptimize(r.Get());
}
BENCHMARK(BM_RefResolve);
}  // namespace

BENCHMARK_MAIN();
