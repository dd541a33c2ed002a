// The cup race's leaderboard of 50 members (the player at 40, pinned at the bottom) dragged by the
// mouse, offscreen GL at 1080 x 1920: each iteration is one engine frame in which the pointer moves
// 24 px up the list; every 40 frames the button is released (the list coasts on) and pressed again
// lower down, untimed. Reports our code's main-thread time per frame, allocations per frame and the
// row views made.
//   BM_CupRankDragScroll
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "bench/support/DragStrokes.h"

#include <algorithm>
#include <memory>
#include <string>

#include "bench/FrameCounters.h"
#include "bench/events_races/RaceBenchSupport.h"
#include "engine/input/Input.h"
#include "engine/testing/Harness.h"
#include "src/core/Singleton.h"
#include "src/core/ids/view/CupRank.h"
#include "src/core/view/UIMgr.h"
#include "src/events/races/CupRaceMgr.h"
#include "src/events/races/CupRaceViews.h"
#include "src/events/races/RaceGroups.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/strategy/StrategyTables.h"

namespace {

constexpr int kSlot = CupRaceMgr::kSlot;

using racebench::BenchServices;
using racebench::LocalGroups;

struct Fixture {
  engine::testing::Harness harness{
      {.graphics = true, .width = 1080, .height = 1920, .keepLastFrame = false, .finishGpuEachFrame = true}};
  UICupRankView* view = nullptr;

  Fixture() {
    racebench::BuildViews();

    auto services = std::make_unique<BenchServices>();
    services->Init();
    services->GroupId.Set(kSlot, "cup");
    auto& rows = services->GetGroupRankData(kSlot);
    rows.clear();
    for (int i = 1; i <= 50; ++i) {
      VelmoraDefine::RankField f;
      f.EncryptUserId = "u" + std::to_string(i);
      f.HasData = true;
      f.IsMe = i == 40;
      f.Data.Name = i % 6 == 0 ? "" : "Racer " + std::to_string(i);
      f.Data.CupCnt = (51 - i) * 12;
      f.Data.PortraitId = i % 18;
      f.Data.FrameId = 1;
      rows.push_back(f);
    }
    GameContext::Current().Add<VelmoraInstance>(std::move(services));
    RaceGroups::Use(std::make_unique<LocalGroups>());
    Port<CupRaceMgrPort>::Install(&CupRaceMgr::Instance());
    PlayerDataStore::SetInt(PlayerDataKey::CupActivityState, 1);
    PlayerDataStore::SetDateTime(PlayerDataKey::CupActivityStartTime, engine::Time::UtcNow() - std::chrono::hours(2));
    PlayerDataStore::SetDateTime(PlayerDataKey::CupActivityEndTime, engine::Time::UtcNow() + std::chrono::hours(40));

    UIMgr::Instance();
    harness.Step(2);
    if (!UIMgr::Instance().OpenViewImmediate(ViewIds::CupRank, {})) return;
    harness.Step(120);
    view = UIMgr::Instance().GetView<UICupRankView>(ViewIds::CupRank);
  }
  ~Fixture() { GameContext::Current().Destroy<VelmoraInstance>(); }
};

void BM_CupRankDragScroll(benchmark::State& state) {
  Fixture f;
  if (!f.harness.hasGraphics() || !f.view || !f.view->widget() || f.view->widget()->entries().size() != 50) {
    state.SkipWithError("no GL or no cup leaderboard");
    return;
  }
  bench::DragStrokes drag{f.harness, {540.f, 800.f}, 24.f, 40};
  // Warm: one stroke down the list and back, so the rows' glyphs and the pools are made.
  drag.Warm(2);
  drag.Measure(state);
  state.counters["row_views"] = static_cast<double>(f.view->widget()->GetContent()->children().size());
}
BENCHMARK(BM_CupRankDragScroll)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
