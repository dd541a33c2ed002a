// A frame of the sky race view's replay with five planes in flight, offscreen GL at 1080 x 1920:
// the view opens on a group of five whose counts moved on since the stored snapshot, so every lane
// flies (one to two seconds). Each iteration is one engine frame 1/60 s into a flight; once the
// flights have landed the snapshot is put back and the replay started again, untimed. Reports our
// code's main-thread time per frame, allocations per frame and the share of frames that allocate
// at all (the once-a-second time-left text is written then).
//   BM_SkyRaceReplayFrame
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/FrameCounters.h"
#include "bench/events_races/RaceBenchSupport.h"
#include "engine/testing/Harness.h"
#include "src/core/Singleton.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/view/UIMgr.h"
#include "src/events/races/RaceGroups.h"
#include "src/events/races/SkyRaceMgr.h"
#include "src/events/races/SkyRaceViews.h"
#include "src/events/races/SpaceMissionMgr.h"
#include "src/player/PlayerDataStore.h"

namespace {

constexpr int kSlot = 2;

using racebench::BenchServices;
using racebench::LocalGroups;

// The stored snapshot: every racer two to six wins behind the group's rows.
void PutSnapshotBack() {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 1; i <= 5; ++i) list.push_back({{"UserIDMd5", "u" + std::to_string(i)}, {"Rank", i}, {"Count", 8 - i - 2}});
  PlayerDataStore::SetString(PlayerDataKey::SkyRaceLocalData, nlohmann::json{{"List", list}}.dump());
}

struct Fixture {
  engine::testing::Harness harness{
      {.graphics = true, .width = 1080, .height = 1920, .keepLastFrame = false, .finishGpuEachFrame = true}};
  UISkyRaceRankView* view = nullptr;

  Fixture() {
    racebench::BuildViews();

    auto services = std::make_unique<BenchServices>();
    services->Init();
    services->GroupId.Set(kSlot, "sky");
    auto& rows = services->GetGroupRankData(kSlot);
    rows.clear();
    for (int i = 1; i <= 5; ++i) {
      VelmoraDefine::RankField f;
      f.EncryptUserId = "u" + std::to_string(i);
      f.HasData = true;
      f.IsMe = i == 3;
      f.TeamName = "Team " + std::to_string(i);
      f.Data.Name = "Racer " + std::to_string(i);
      f.Data.SkyRaceCnt = 13 - i * 2;  // 11, 9, 7, 5, 3: nobody finishes, every plane flies
      f.Data.SkyRaceTime = VelmoraDefine::VelmoraData::Dt2Str(engine::Time::UtcNow() - std::chrono::minutes(i));
      f.Data.PortraitId = i;
      f.Data.FrameId = 1;
      rows.push_back(f);
    }
    GameContext::Current().Add<VelmoraInstance>(std::move(services));
    RaceGroups::Use(std::make_unique<LocalGroups>());
    Port<SkyRaceMgrPort>::Install(&SkyRaceMgr::Instance());
    Port<SpaceMissionMgrPort>::Install(&SpaceMissionMgr::Instance());
    PlayerDataStore::SetInt(PlayerDataKey::SkyRaceActivityState, 1);
    PlayerDataStore::SetDateTime(PlayerDataKey::SkyRaceActivityStartTime, engine::Time::UtcNow() - std::chrono::hours(2));
    PlayerDataStore::SetDateTime(PlayerDataKey::SkyRaceActivityEndTime, engine::Time::UtcNow() + std::chrono::hours(40));
    SkyRaceMgr::Instance().RebuildRank();
    PutSnapshotBack();

    UIMgr::Instance();
    harness.Step(2);
    if (!UIMgr::Instance().OpenViewImmediate(ViewIds::SkyRaceRank, {})) return;
    harness.Step(150);  // the open and the first replay
    view = UIMgr::Instance().GetView<UISkyRaceRankView>(ViewIds::SkyRaceRank);
  }
  ~Fixture() { GameContext::Current().Destroy<VelmoraInstance>(); }

  void Replay() {
    PutSnapshotBack();
    view->PlayRankAnimation();
  }
};

void BM_SkyRaceReplayFrame(benchmark::State& state) {
  Fixture f;
  if (!f.harness.hasGraphics() || !f.view || !f.view->lane(4)) {
    state.SkipWithError("no GL or no sky race view");
    return;
  }
  // Warm: two whole replays, so the glyphs of every count and the sequence pool are made.
  for (int k = 0; k < 2; ++k) {
    f.Replay();
    f.harness.Step(150);
  }
  engine::FrameTimers& timers = f.harness.engine().timers();
  timers.SetEnabled(true);
  timers.Reset();
  long long allocs = 0;
  int frames = 0, flying = 0, frame = 0, allocating = 0;
  constexpr int kFlightFrames = 55;  // under the shortest flight (1 s)
  f.Replay();
  for (auto _ : state) {
    if (frame == kFlightFrames) {
      state.PauseTiming();
      f.harness.Step(80);  // land
      f.Replay();
      frame = 0;
      state.ResumeTiming();
    }
    bench::TracedAllocs traced;
    const long long before = bench::Allocations();
    f.harness.Step(1);
    const long long made = bench::Allocations() - before;
    allocs += made;
    allocating += made > 0;
    flying += f.view->animating();
    ++frames;
    ++frame;
  }
  benchsupport::ReportFrameTimers(state, timers);
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["allocating_frames"] = static_cast<double>(allocating) / static_cast<double>(frames);
  state.counters["replaying_frames"] = static_cast<double>(flying) / static_cast<double>(frames);
}
BENCHMARK(BM_SkyRaceReplayFrame)->Unit(benchmark::kMillisecond)->Iterations(550);

}  // namespace

BENCHMARK_MAIN();
