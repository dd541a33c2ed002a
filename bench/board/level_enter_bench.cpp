// Cost of entering a level, from the main screen to the first frame of play, for the largest
// starter level (most goods): the board scene made, the boxes built from the map, the goods filled
// and their views made, the camera fitted, and one engine frame. The scene is destroyed between
// iterations outside the timing. Reports allocs_per_call.
//   BM_EnterLargestLevel   scene creation + StartLevel + the first frame
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "bench/board/BoardWorld.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "src/board/BoardArt.h"
#include "src/board/GameController.h"
#include "src/board/Install.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/startup/StrategyVariables.h"

namespace {

struct Fixture {
  engine::testing::Harness harness;
  levels::LevelData level;
  int goods = 0;
  // With GL: an offscreen 1080x1920 window whose frames wait for the GPU, so the first frame's
  // shader builds and uploads are in the entry's wall time.
  explicit Fixture(bool gl = false)
      : harness(engine::testing::HarnessOptions{.graphics = gl,
                                                 .width = gl ? 1080 : 540,
                                                 .height = gl ? 1920 : 960,
                                                 .keepLastFrame = false,
                                                 .finishGpuEachFrame = gl}) {
    PrepareBoardWorld();
    for (int id = 1; id <= 50; ++id) {
      std::optional<levels::LevelData> l = levels::LevelRepository::LoadLevel(id);
      if (!l) continue;
      int n = 0;
      for (const levels::LevelGoodsEntry& e : l->GoodsEntries) n += 3 * e.Triples;
      if (n > goods) goods = n, level = *l;
    }
  }
  void Enter() {
    GameController& gc = GameController::Instance();
    gc.CreateScene();
    gc.SetSession(LevelSession::Of(level));
    gc.SetBoardViewport({0.f, 0.16f, 1.f, 0.68f});
    gc.StartLevel();
    harness.Step(1, 1.f / 60.f);
  }
  void Leave() {
    GameController::Instance().DestroyScene();
    harness.Step(1, 1.f / 60.f);
  }
};

void BM_EnterLargestLevel(benchmark::State& state) {
  Fixture f;
  f.Enter();  // warm: catalogue, templates, pools
  f.Leave();
  long long allocs = 0;
  for (auto _ : state) {
    const long long before = bench::Allocations();
    f.Enter();
    allocs += bench::Allocations() - before;
    state.PauseTiming();
    f.Leave();
    state.ResumeTiming();
  }
  state.counters["allocs_per_call"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.counters["level"] = f.level.Id;
  state.counters["goods"] = f.goods;
}
BENCHMARK(BM_EnterLargestLevel)->Unit(benchmark::kMillisecond);

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs the boot's preparation of the board's art (programs, picture atlas) to its end, as the
// loading bar does.
void PrepareArt(Fixture& f) {
  engine::Routine r = PrepareBoardArt();
  while (r.Step()) f.harness.Step(1, 1.f / 60.f);
}

// The first entry on a fresh engine with GL (textures and meshes uploaded on the way; programs
// built on the way unless prepared), then a warm one: this thread's CPU (ours and the driver's
// calls), wall time, allocations and the programs the entry built.
//   first:1/prepared:0   a fresh engine whose loading prepared nothing
//   first:1/prepared:1   a fresh engine after the boot's preparation of the board's art
//   first:0/prepared:0   a second entry
void BM_EnterLargestLevelWithGL(benchmark::State& state) {
  const bool first = state.range(0) != 0;
  const bool prepared = state.range(1) != 0;
  double cpuMs = 0, wallMs = 0, builds = 0;
  long long allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<Fixture> f;
    f.emplace(true);
    if (!f->harness.hasGraphics()) {
      state.SkipWithError("no offscreen GL context");
      return;
    }
    if (!first) {
      f->Enter();
      f->Leave();
    }
    if (prepared) PrepareArt(*f);
    const int builds0 = engine::RenderSystem::Get().context().programBuilds();
    state.ResumeTiming();
    const double cpu0 = ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    const long long before = bench::Allocations();
    f->Enter();
    allocs += bench::Allocations() - before;
    wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    cpuMs += ThreadCpuMs() - cpu0;
    builds += engine::RenderSystem::Get().context().programBuilds() - builds0;
    state.PauseTiming();
    f->Leave();
    f.reset();
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["cpu_ms"] = cpuMs / n;
  state.counters["wall_ms"] = wallMs / n;
  state.counters["allocs_per_call"] = double(allocs) / n;
  state.counters["program_builds"] = builds / n;
}
// LEVEL_ENTER_ITERATIONS=N: N entries a case instead of 3 (1: the first entry alone, on whatever
// shader cache the driver was given).
int EntryIterations() {
  const char* v = std::getenv("LEVEL_ENTER_ITERATIONS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 && n <= 100 ? n : 3;
}
BENCHMARK(BM_EnterLargestLevelWithGL)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->ArgNames({"first", "prepared"})
    ->Iterations(EntryIterations())
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
