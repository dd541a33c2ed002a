// Cost of entering a level, from the main screen to the first frame of play, for the largest
// starter level (most goods): the board scene made, the boxes built from the map, the goods filled
// and their views made, the camera fitted, and one engine frame. The scene is destroyed between
// iterations outside the timing. Reports allocs_per_call.
//   BM_EnterLargestLevel   scene creation + StartLevel + the first frame
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "bench/board/BoardWorld.h"

#include <optional>

#include "engine/testing/Harness.h"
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
  Fixture() {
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
    gc.Level = level;
    gc.LevelId = level.Id;
    gc.Kind = LevelKind::Normal;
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

}  // namespace

BENCHMARK_MAIN();
