// The team battle's member tab of 50 members (the player at 40, pinned at the bottom) dragged by the
// mouse, offscreen GL at 1080 x 1920: each iteration is one engine frame in which the pointer moves
// 24 px up the list; every 40 frames the button is released (the list coasts on) and pressed again
// lower down, untimed. Reports our code's main-thread time per frame, allocations per frame and the
// row nodes made.
//   BM_TeamBattleMembersDrag
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "bench/support/DragStrokes.h"
#include "bench/support/ViewWorld.h"

#include <memory>
#include <string>

#include "bench/FrameCounters.h"
#include "engine/input/Input.h"
#include "engine/testing/Harness.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/GameController.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/ids/view/TeamBattleRank.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/LavaViews.h"
#include "src/events/progress/ProgressViews.h"
#include "src/events/races/RacesViews.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/teams/TeamBattleManager.h"
#include "src/teams/TeamEventSource.h"
#include "src/teams/TeamsViews.h"
#include "src/teams/UITeamBattleRank.h"
#include "src/teams/UITeamBattleViews.h"
#include "src/tools/ToolsViews.h"
#include "src/ui/home/UiHomeViews.h"
#include "src/ui/level/UiLevelViews.h"
#include "src/ui/main/UiMainViews.h"
#include "src/ui/widgets/SharedWidgets.h"

namespace {

// The battle's data held here; every round answers at once (no network in a benchmark).
struct LocalTeams : TeamEventSource {
  TeamBattleInfo battle;
  UserTeamData flags{true, false, false, true, false};
  std::string TeamId() const override { return "t1"; }
  std::string UserIdMd5() const override { return "m40"; }
  bool HasLogin() const override { return true; }
  std::string BattleId() const override { return "b1"; }
  const TeamBattleInfo* BattleInfo() override { return &battle; }
  std::optional<UserTeamData> UserTeam() const override { return flags; }
  static engine::Routine Done() { co_return; }
  engine::Routine RefreshUserTeamData() override { return Done(); }
  engine::Routine RefreshTeamBattle() override { return Done(); }
};

struct Fixture {
  engine::testing::Harness harness{
      {.graphics = true, .width = 1080, .height = 1920, .keepLastFrame = false, .finishGpuEachFrame = true}};
  UITeamBattleRankView* view = nullptr;

  Fixture() {
    bench::BuildViews();

    auto teams = std::make_unique<LocalTeams>();
    teams->battle.TeamBattleId = "b1";
    teams->battle.GlobalList.emplace();
    teams->battle.GlobalList->push_back({"t1", "Team", "", 100});
    teams->battle.TeamMemberList.emplace();
    for (int i = 1; i <= 50; ++i) {
      VelmoraDefine::TeamBattleMemberData m;
      m.userIdMd5 = "m" + std::to_string(i);
      m.isBan = i > 47;
      m.userData.emplace();
      m.userData->Name = "Member " + std::to_string(i);
      m.userData->BattleCnt = i <= 44 ? (51 - i) * 7 : 0;
      m.userData->PortraitId = i % 18;
      m.userData->FrameId = 1;
      teams->battle.TeamMemberList->push_back(m);
    }
    TeamEventSource::Use(std::move(teams));
    Port<TeamBattleManagerPort>::Install(&TeamBattleManager::Instance());
    PlayerDataStore::SetInt(PlayerDataKey::TeamBattleState, 1);
    PlayerDataStore::SetDateTime(PlayerDataKey::TeamBattleEndTime, engine::Time::UtcNow() + std::chrono::hours(40));

    UIMgr::Instance();
    harness.Step(2);
    if (!UIMgr::Instance().OpenViewImmediate(ViewIds::TeamBattleRank, {})) return;
    harness.Step(120);
    view = UIMgr::Instance().GetView<UITeamBattleRankView>(ViewIds::TeamBattleRank);
    if (view && view->rank()) view->rank()->SelectTab(true);
    harness.Step(30);
  }
};

void BM_TeamBattleMembersDrag(benchmark::State& state) {
  Fixture f;
  if (!f.harness.hasGraphics() || !f.view || !f.view->rank() || f.view->rank()->entries().size() != 52) {
    state.SkipWithError("no GL or no member list");
    return;
  }
  bench::DragStrokes drag{f.harness, {540.f, 800.f}, 24.f, 40};
  // Warm: as many strokes as the measured frames hold, so every row the measurement reaches (the
  // list's far end, its separator) has been shown once: its glyphs, sprites and pooled nodes made.
  drag.Warm(600 / 40 + 1);
  drag.Measure(state);
  state.counters["row_nodes"] = static_cast<double>(f.view->rank()->rank_content_rect()->transform().children().size());
}
BENCHMARK(BM_TeamBattleMembersDrag)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
