// The team treasure round end to end against the local backend over real HTTP, with two players of
// one team in data folders of their own: the scripted player wins a level through injected input,
// the win reaches the round and the team score with the teammate's points; the treasure screen, opened as
// the player opens it (its time check asks the backend's clock), shows the first chest ready, a
// tap on its claim button pays once and tells the backend once, and a repeated tap pays nothing.
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/ui/UITesting.h"
#include "local_backend/LocalBackend.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/board/BoardHost.h"
#include "src/board/GameController.h"
#include "src/board/Install.h"
#include "src/board/fill/FillRandom.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/TeamTreasureRank.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/levels/Install.h"
#include "src/levels/LevelRepository.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/startup/StrategyVariables.h"
#include "src/teams/Install.h"
#include "src/teams/TeamBattleManager.h"
#include "src/teams/TeamTreasureManager.h"
#include "src/teams/UITeamTreasureViews.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/src/view/ViewTestSupport.h"
#include "tests/support/LocalBackendSession.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/TeamPlayers.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;
using playertest::TableText;
using playertest::Utc;

class TeamTreasurePlayTest : public ViewTest {
 protected:
  TeamTreasurePlayTest() : ViewTest({.graphics = true, .width = 360, .height = 640}) {}

  void SetUp() override {
    ViewTest::SetUp();
    GameContext& game = GameContext::Current();
    board::Install(game);
    teams::InstallLevelResults(game);
    UserSegmentCounters::Init();
    levels::InstallLookup();
    StrategyVariables::Register();
    ScreenUtil::ScreenWidth() = GameController::ScreenSize().x;
    ScreenUtil::ScreenHeight() = GameController::ScreenSize().y;
    gc = &GameController::Instance();
    BoardHost::SetCurrent(gc);
    PlatformServices::InstallLocal();
    ASSERT_TRUE(backend.Start(*harness));
    Port<TeamBattleManagerPort>::Install(&TeamBattleManager::Instance());
    Port<TeamTreasureManagerPort>::Install(&TeamTreasureManager::Instance());
    ActivityStrategy::Instance().Load(TableText({{"task_limit_team_treasure", "g", "", ""}}));
    // The first chest opens with the first win; the others stay out of reach.
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::team_treasure,
                                            R"({"levels":[{"coins":100,"stages":[1,5000,9000]}]})", true);
    players = std::make_unique<testplay::TeamPlayers>(harness->dataDir() + "/players");
    SetTime(Utc(2024, 1, 15, 10));  // a Monday: the treasure's window opened at 08:00
    for (const char* device : {"dev-ann", "dev-bob"}) {
      testplay::TeamPlayer& p = players->Add(device, [] {
        PDS::SetInt(K::VelmoraInitDataIndex, 2);
        PDS::SetInt(K::CurLevel, 1);
        PDS::SetInt(K::Life, 5);
      });
      ASSERT_TRUE(Run(p.Login(VelmoraDefine::LoginType::Device, false)));
    }
  }
  void TearDown() override {
    Flush();
    gc->DestroyScene();
    BoardHost::SetCurrent(nullptr);
    ScreenUtil::ScreenWidth() = ScreenUtil::ScreenHeight() = 0;
    players.reset();
    backend.Stop();
    PlatformServices::UninstallLocal();
    ViewTest::TearDown();
  }

  void SetTime(engine::DateTime utc) {
    harness->clock().SetUtcNow(utc);
    backend.SetServerTime(utc);
  }
  bool RunUntil(const std::function<bool()>& pred, double seconds = 10.0) {
    return testplay::StepUntil(*harness, pred, seconds);
  }
  bool Run(engine::Routine r) { return testplay::Run(*harness, std::move(r)); }
  // Until every request sent so far has its answer (before another player's folder is used).
  void Flush() { testplay::Flush(*harness); }
  testplay::TeamPlayer& As(size_t i) {
    Flush();
    return players->Use(i);
  }
  // The treasure as the home page starts it, then the player's flags from the backend.
  void JoinTreasure() {
    TeamTreasureManager::Instance().TryStart();
    ASSERT_TRUE(TeamTreasureManager::Instance().IsRunning());
    ASSERT_TRUE(Run(TeamEventSource::Current().RefreshUserTeamData()));
    ASSERT_EQ(TeamTreasureManager::Instance().GetTreasureJoinStatus(), TeamTreasureStatus::OK);
  }
  // The scripted player wins the player's current level through injected input; the points booked.
  int WinLevel() {
    const int before = PDS::GetInt(K::TotalTeamTreasureCnt);
    const int level = PDS::GetInt(K::CurLevel);
    FillRandom::Seed(11);
    gc->SetSession(LevelSession::Of(*levels::LevelRepository::LoadLevel(level)));
    gc->CreateScene();
    gc->SetBoardViewport({0.f, 0.f, 1.f, 1.f});
    gc->StartLevel();
    testplay::ScriptedPlayer player(*harness, *gc);
    const testplay::PlayResult r = player.PlayLevel();
    EXPECT_TRUE(r.won) << r.log;
    harness->StepUntil([&] { return gc->State == GameState::End; }, 600);
    gc->DestroyScene();
    return PDS::GetInt(K::TotalTeamTreasureCnt) - before;
  }
  size_t Requests(const std::string& path) {
    size_t n = 0;
    for (const auto& r : backend.server().Requests()) n += r.path == path ? 1 : 0;
    return n;
  }

  GameController* gc = nullptr;
  testplay::LocalBackendSession backend;
  std::unique_ptr<testplay::TeamPlayers> players;
};

TEST_F(TeamTreasurePlayTest, WinsReachTheRoundAndAChestTappedTwicePaysOnce) {
  testplay::TeamPlayer& ann = As(0);
  ASSERT_TRUE(Run(ann.CreateTeam("1", "Owls", "", 1, 0, "", false)));
  const std::string team = ann.TeamId;
  ASSERT_FALSE(team.empty());
  testplay::TeamPlayer& bob = As(1);
  ASSERT_TRUE(Run(bob.JoinTeam(team, false)));

  // Ann wins a level in her folder; her points reach the round. Bob's come from his own saves.
  As(0);
  JoinTreasure();
  const int annPoints = WinLevel();
  ASSERT_GT(annPoints, 0);
  Flush();
  EXPECT_EQ(backend.server().TeamRoundPoints("treasure", team, ann.UserId()), annPoints);
  EXPECT_EQ(PDS::GetInt(K::TeamTreasureCnt), 0) << "the saved amount is confirmed";
  const int bobPoints = 7;
  ASSERT_TRUE(backend.server().SeedTeamRoundPoints("treasure", team, bob.UserId(), bobPoints));

  // Ann opens the screen: the clock check asks the backend, the round comes with both wins.
  const size_t timeChecks = Requests("v1/queryServerTime");
  ASSERT_TRUE(mgr().OpenView(ViewIds::TeamTreasureRank));
  SettleView(ViewIds::TeamTreasureRank);
  Flush();
  auto* v = mgr().GetView<UITeamTreasureRankView>(ViewIds::TeamTreasureRank);
  ASSERT_NE(v, nullptr);
  EXPECT_GT(Requests("v1/queryServerTime"), timeChecks);
  ASSERT_TRUE(RunUntil([&] { return v->battery_pro_tmpu()->text() == std::to_string(annPoints + bobPoints) + "/9000"; }))
      << v->battery_pro_tmpu()->text();
  using S = UITeamTreasureBox::State;
  ASSERT_EQ(v->chest(0, true)->state(), S::Claim);
  EXPECT_EQ(v->chest(1, true)->state(), S::Normal);

  const auto rewards = TeamTreasureManager::GetChestRewards(0, 1);
  ASSERT_TRUE(rewards && !rewards->empty());
  // The first chest's rewards are timed (seconds of an infinite item, running down as time passes).
  const ItemId item = rewards->front().Type;
  auto held = [&] { return PDS::GetFloat(UserDataMgr::GetItemKey(item)); };
  const float before = held();
  const auto spot = engine::uitest::CenterOf(v->chest(0, true)->claim_btn());
  ASSERT_TRUE(spot.has_value());
  engine::uitest::Tap(*spot, [&] { Step(); });
  Step();
  Flush();
  EXPECT_EQ(v->chest(0, true)->state(), S::Complete);
  EXPECT_NEAR(held(), before + static_cast<float>(rewards->front().Count), 5.f);
  EXPECT_EQ(Requests("v1/completeTeamTreasure"), 1u);
  ASSERT_TRUE(RunUntil([&] { return mgr().GetController(ViewIds::Awards) && mgr().GetController(ViewIds::Awards)->IsOpen; }));
  mgr().CloseView(ViewIds::Awards);
  Step(30);

  // The same spot again: the claimed chest shows no button there any more.
  const float paid = held();
  engine::uitest::Tap(*spot, [&] { Step(); });
  Step();
  Flush();
  EXPECT_LE(held(), paid) << "a repeated tap pays nothing";
  EXPECT_EQ(Requests("v1/completeTeamTreasure"), 1u) << "and tells the backend nothing";
}

}  // namespace
