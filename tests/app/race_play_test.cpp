// A sky race end to end against the local backend over real HTTP: the game booted from a fresh
// data folder joins a group with four seeded racers, the scripted player wins the last two levels
// to the finish line through injected input, the group query ranks the player, the reward is
// granted once, the player leaves the group, and another client sees the player's count.
#include <gtest/gtest.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/testing/Harness.h"
#include "local_backend/LocalBackend.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/GameController.h"
#include "src/core/FrameTask.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnQuerySkyRaceOver.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/view/UIMgr.h"
#include "src/events/races/SkyRaceMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/ui/level/popups/UIVictoryView.h"
#include "tests/app/GameBoot.h"
#include "tests/src/startup/startup_fixture.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

engine::DateTime Utc(int y, unsigned m, unsigned d, int hh) {
  using namespace std::chrono;
  return sys_days(year(y) / month(m) / day(d)) + hours(hh);
}

// Wins the level being played and closes what the win opens until the next level plays.
bool WinLevel(engine::testing::Harness& h, int level) {
  GameController& gc = GameController::Instance();
  if (!testapp::StepUntilLanded(h, [&] { return gc.HasSession() && gc.Session().LevelId == level && gc.State == GameState::Play; }, 60 * 60)) return false;
  testplay::ScriptedPlayer player(h, gc);
  const testplay::PlayResult r = player.PlayLevel();
  EXPECT_TRUE(r.won) << r.log;
  return r.won;
}

TEST(RacePlay, ASkyRaceIsWonAgainstTheLocalBackendAndSettledOnce) {
  StartupFixture fixture;
  local_backend::LocalBackend server;
  {
    engine::testing::Harness h({.graphics = false, .width = 540, .height = 960});
    const engine::DateTime friday = Utc(2024, 1, 12, 10);  // an even week's Friday, 10:00 UTC
    h.clock().SetUtcNow(friday);
    server.SetServerTime(std::chrono::duration_cast<std::chrono::milliseconds>(friday.time_since_epoch()).count());
    const int port = server.Start("127.0.0.1", 0);
    ASSERT_TRUE(testapp::BootAgainstLocalBackend(h, port));
    GameController& gc = GameController::Instance();
    ASSERT_TRUE(testapp::StepUntilLanded(h, [&] { return gc.HasSession() && gc.Session().LevelId == 1 && gc.State == GameState::Play; }, 60 * 60));

    // The race runs and the player joins its group over HTTP.
    SkyRaceMgr& sky = SkyRaceMgr::Instance();
    PDS::SetInt(K::SkyRaceActivityState, 1);
    PDS::SetDateTime(K::SkyRaceActivityStartTime, Utc(2024, 1, 12, 8));
    PDS::SetDateTime(K::SkyRaceActivityEndTime, Utc(2024, 1, 15, 8));
    FrameTask::Start(sky.JoinTask(false), true);
    ASSERT_TRUE(testapp::StepUntilLanded(h, [&] { return sky.HasGroupId(); }, 60 * 20)) << "the join reached the local backend";
    const std::string group = VelmoraHelper::GetInstance().GroupId[2];
    // Four racers: one finished an hour ago, three behind.
    auto rival = [&](const char* id, int count, int hour) {
      server.SeedGroupMember(group, id,
                             nlohmann::json{{"Name", id},
                                            {"SkyRaceCnt", count},
                                            {"SkyRaceTime", VelmoraDefine::VelmoraData::Dt2Str(Utc(2024, 1, 12, hour))}}
                                 .dump());
    };
    rival("first", 15, 9);
    rival("second", 11, 9);
    rival("third", 6, 9);
    rival("fourth", 0, 9);
    PDS::SetInt(K::SkyRaceCnt, 13);  // two short of the finish line

    ASSERT_TRUE(WinLevel(h, 1));
    EXPECT_EQ(PDS::GetInt(K::SkyRaceCnt), 14);
    // The victory popup's tap goes on to the next level, as it does for a new player.
    UIMgr& ui = UIMgr::Instance();
    ASSERT_TRUE(testapp::StepUntilLanded(h, [&] { return ui.IsViewOpen(ViewIds::ShowLogo) || ui.IsViewOpen(ViewIds::Victory); }, 600));
    h.Step(30);
    ui.CloseView(ViewIds::ShowLogo);
    ASSERT_TRUE(testapp::StepUntilLanded(h, [&] { return ui.IsViewOpen(ViewIds::Victory); }, 600));
    h.Step(30);
    ui.GetView<UIVictoryView>(ViewIds::Victory)->OnTapClick();
    ASSERT_TRUE(WinLevel(h, 2));
    EXPECT_EQ(PDS::GetInt(K::SkyRaceCnt), 15);

    // The query ranks the player second behind the racer who finished first.
    bool queried = false;
    struct Listener {
    } listener;
    ZEventSystem::Register(GameEventIds::OnQuerySkyRaceOver, &listener,
                           ZeventHandler(&listener, [&](const engine::Args&) { queried = true; }));
    h.Step(5);  // the count's save goes out before the query
    sky.RefreshRank(true);
    ASSERT_TRUE(testapp::StepUntilLanded(h, [&] { return queried; }, 60 * 20));
    ZEventSystem::Unregister(GameEventIds::OnQuerySkyRaceOver, &listener);
    EXPECT_EQ(sky.GetRankRows().size(), 5u);
    EXPECT_EQ(sky.GetMyRank(), 2);
    ASSERT_TRUE(sky.HasReward());
    EXPECT_FALSE(sky.IsRaceOver());

    // Claimed once; the player leaves the group.
    const int coins = PDS::GetInt(K::Coin);
    sky.Settle(true);
    EXPECT_EQ(PDS::GetInt(K::Coin), coins + 100);
    EXPECT_FALSE(sky.HasGroupId());
    sky.Settle(true);
    EXPECT_EQ(PDS::GetInt(K::Coin), coins + 100) << "no second grant";

    // Another client reads the group: the player's count is there.
    std::optional<velmora::Result<velmora::Res_GroupInfo>> seen;
    velmora::VelmoraSdk::GroupQuery(group, 2, velmora::Callback<velmora::Res_GroupInfo>(
                                                   [&](velmora::Result<velmora::Res_GroupInfo> r) { seen = std::move(r); }));
    ASSERT_TRUE(testapp::StepUntilLanded(h, [&] { return seen.has_value(); }, 60 * 20));
    ASSERT_TRUE(seen->HasResponse() && seen->response->memberInfoDict);
    const std::string mine = VelmoraHelper::GetInstance().UserIdMD5();
    ASSERT_TRUE(seen->response->memberInfoDict->count(mine));
    const nlohmann::json data =
        nlohmann::json::parse(seen->response->memberInfoDict->at(mine).value_or("{}"), nullptr, false);
    EXPECT_EQ(data.value("SkyRaceCnt", -1), 15);

    testapp::ShutDownBootedGame();
  }
  server.Stop();
}

}  // namespace
