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
