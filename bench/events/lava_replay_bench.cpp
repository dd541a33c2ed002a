// The lava climb's replay of a won stage with 50 marks on the stone, offscreen GL at 1080 x 1920:
// each iteration is one engine frame of the replay (the marks jump to the next stone, the fallers
// drop into the lava, the counters step, the stones' animations and the effects run). When a replay
// ends, the next one is built, untimed, from a refilled field. Reports, once warm (after a few whole
// replays), our code's main-thread time per frame, allocations per frame and the canvas renderer's
// work per frame (bench/support/DragStrokes.h `MeasuredFrames`; under callgrind only the timed
// frames are collected).
//   BM_LavaClimbReplay50
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"

#include "bench/events/EventsBenchViews.h"
#include "bench/support/DragStrokes.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/events/lava/Install.h"
#include "src/events/lava/UILavaActivityView.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "src/events/lava/LavaRecords.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

constexpr int kMarks = 50;
constexpr int kWarmReplays = 8;

void BM_LavaClimbReplay50(benchmark::State& state) {
  eventsbench::Game game;
  events_lava::Install(GameContext::Current());
  PDS::SetBool(K::LavaActivityOpenState, true);
  PDS::SetBool(K::LavaActivityGuideState, true);
  PDS::SetInt(K::LavaActivityStage, 3);
  PDS::SetDateTime(K::LavaActivityEndTime, engine::Time::UtcNow() + std::chrono::hours(20));
  LavaRecords::Get().shownLavaStage() = 3;
  LavaRecords::Get().GetLavaStageMembers() = {100, 80, 70, 60, 50, 40, 30, 20};
  LavaRecords::Get().ResetLavaShowData();
  UILavaActivityView* view = nullptr;
  if (UIMgr::Instance().OpenViewImmediate(ViewIds::LavaActivity, {static_cast<int>(UILavaActivityView::Mode::Normal)})) {
    game.harness.Step(120);
    view = UIMgr::Instance().GetView<UILavaActivityView>(ViewIds::LavaActivity);
  }
  if (!game.harness.hasGraphics() || !view) {
    state.SkipWithError("no GL or no lava climb");
    return;
  }
  auto build = [&] {
    LavaRecords::Get().shownLavaStage() = 2;
    LavaRecords::Get().FillLavaShowData(kMarks);
    view->PlacePlayers(2, kMarks);
    view->BuildReplay(true);
  };
  // Warm: whole replays, each with a fresh field, until every mark has drawn the larger of its
  // looks (a portrait or frame of more quads grows that graphic's mesh buffers once).
  for (int warm = 0; warm < kWarmReplays; ++warm) {
    build();
    while (view->replaying()) game.harness.Step(1);
    game.harness.Step(10);
  }
  engine::FrameTimers& timers = game.harness.engine().timers();
  timers.SetEnabled(true);
  timers.Reset();
  int replays = 0;
  build();
  bench::MeasuredFrames measured;
  for (auto _ : state) {
    if (!view->replaying()) {
      state.PauseTiming();
      game.harness.Step(1);
      build();
      ++replays;
      state.ResumeTiming();
    }
    measured.Step(game.harness);
  }
  measured.Report(state, timers);
  state.counters["marks"] = static_cast<double>(view->marks().size());
  state.counters["replays_built"] = replays;
}
BENCHMARK(BM_LavaClimbReplay50)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
