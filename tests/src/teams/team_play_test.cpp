// Team events end to end against the local backend over real HTTP, with two players of one team
// in data folders of their own: the scripted player wins levels in both, both players' points
// reach the battle round and the team's contribution is their sum, a save in flight while another
// win is booked loses nothing, a player who joins during the battle is barred, and a life given by
// one player reaches the other's life box through the mail poller; the team board's chat and life
// request pass from one player to the other, the giver's reward following the backend's answer.
#include <chrono>
#include <fstream>
#include <thread>

#include "local_backend/LocalBackend.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/core/GameEvents.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/event/OnGiveTeamHelpOver.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/teams/TeamBattleManager.h"
#include "src/teams/TeamMailPoller.h"
#include "tests/src/board/level/LevelTestSupport.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/support/LocalBackendSession.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/TeamPlayers.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;
using playertest::TableText;
using playertest::Utc;

class TeamPlayTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    PlatformServices::InstallLocal();
    local_backend::Settings settings;
    settings.minTeamBattleMembers = 2;
    ASSERT_TRUE(backend.Start(*harness, std::make_unique<local_backend::LocalBackend>(":memory:", settings)));
    Port<TeamBattleManagerPort>::Install(&TeamBattleManager::Instance());
    std::vector<std::vector<std::string>> rows = {{"task_limit_team_battle", "g", "", ""}};
    ActivityStrategy::Instance().Load(TableText(rows));
    players = std::make_unique<testplay::TeamPlayers>(harness->dataDir() + "/players");
    // Thursday: the team forms before the battle's window opens on Friday 08:00.
    SetTime(Utc(2024, 1, 11, 10));
    for (const char* device : {"dev-ann", "dev-bob", "dev-cy"}) {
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
    players.reset();
    backend.Stop();
    PlatformServices::UninstallLocal();
    LevelTest::TearDown();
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
  // The battle as the home page starts it, and the player's flags from the backend.
  void JoinBattle() {
    TeamBattleManager::Instance().TryStart();
    ASSERT_TRUE(TeamBattleManager::Instance().IsRunning());
    ASSERT_TRUE(Run(TeamEventSource::Current().RefreshUserTeamData()));
  }
  // The scripted player wins the player's current level through injected input; the points booked.
  int WinLevel() {
    const int before = PDS::GetInt(K::TotalBattleCnt);
    Start(Level(PDS::GetInt(K::CurLevel)));
    testplay::ScriptedPlayer player(*harness, *gc);
    const testplay::PlayResult r = player.PlayLevel();
    EXPECT_TRUE(r.won) << r.log;
    harness->StepUntil([&] { return gc->State == GameState::End; }, 600);
    gc->DestroyScene();
    return PDS::GetInt(K::TotalBattleCnt) - before;
  }

  testplay::LocalBackendSession backend;
  std::unique_ptr<testplay::TeamPlayers> players;
};

TEST_F(TeamPlayTest, BothPlayersPointsReachTheRoundAndTheTeamsContributionIsTheirSum) {
  testplay::TeamPlayer& ann = As(0);
  ASSERT_TRUE(ann.HasLogin());
  ASSERT_TRUE(Run(ann.CreateTeam("1", "Owls", "", 1, 0, "", false)));
  const std::string team = ann.TeamId;
  ASSERT_FALSE(team.empty());
  testplay::TeamPlayer& bob = As(1);
  ASSERT_TRUE(Run(bob.JoinTeam(team, false)));

  SetTime(Utc(2024, 1, 12, 10));  // Friday, the battle runs
  As(0);
  JoinBattle();
  EXPECT_EQ(TeamBattleManager::Instance().GetBattleJoinStatus(), TeamBattleStatus::OK);
  const int annPoints = WinLevel();
  ASSERT_GT(annPoints, 0);
  Flush();
  EXPECT_EQ(backend.server().TeamRoundPoints("battle", team, ann.UserId()), annPoints);
  EXPECT_EQ(PDS::GetInt(K::BattleCnt), 0) << "the saved amount is confirmed";

  // Bob's first win is saved slowly; his second is booked while that save is under way.
  As(1);
  JoinBattle();
  backend.server().SetFault("v2/userSaveData", local_backend::Fault{.delayMs = 1500, .times = 1});
  const int first = WinLevel();
  ASSERT_GT(first, 0);
  ASSERT_GT(velmora::HttpTools::InFlight(), 0) << "the first save is still under way";
  const int second = WinLevel();
  ASSERT_GT(second, 0);
  Flush();
  EXPECT_EQ(backend.server().TeamRoundPoints("battle", team, bob.UserId()), first + second);
  EXPECT_EQ(PDS::GetInt(K::BattleCnt), 0);

  // The team's contribution in the battle's team list is the sum of both players' points.
  ASSERT_TRUE(Run(bob.QueryTeamBattle(false)));
  const auto* info = bob.GetBattleInfo();
  ASSERT_TRUE(info && info->GlobalList);
  ASSERT_FALSE(info->GlobalList->empty());
  EXPECT_EQ(info->GlobalList->front().teamId, team);
  EXPECT_EQ(info->GlobalList->front().contribution, annPoints + first + second);

  // Cy joins during the battle: the backend bars him and the manager says so; his win books nothing.
  testplay::TeamPlayer& cy = As(2);
  ASSERT_TRUE(Run(cy.JoinTeam(team, false)));
  JoinBattle();
  ASSERT_TRUE(cy.GetUserTeamData());
  EXPECT_TRUE(cy.GetUserTeamData()->isBattleBan);
  EXPECT_EQ(TeamBattleManager::Instance().GetBattleJoinStatus(), TeamBattleStatus::Ban);
  EXPECT_EQ(WinLevel(), 0);
}

TEST_F(TeamPlayTest, ChatAndALifePassBetweenThePlayersAndTheLifeReachesTheLifeBoxByThePoller) {
  testplay::TeamPlayer& ann = As(0);
  PDS::SetBool(K::HasJoinedTeam, true);
  ASSERT_TRUE(Run(ann.CreateTeam("1", "Owls", "", 1, 0, "", false)));
  const std::string team = ann.TeamId;
  ASSERT_TRUE(Run(ann.TeamChat("see <b>this</b>", false)));
  ASSERT_TRUE(Run(ann.RequestTeamHelp(5, false)));

  testplay::TeamPlayer& bob = As(1);
  ASSERT_TRUE(Run(bob.JoinTeam(team, false)));
  ASSERT_TRUE(Run(bob.QueryTeamMsg(true, false)));
  const VelmoraDefine::TeamMsg* chat = nullptr;
  const VelmoraDefine::TeamMsg* help = nullptr;
  for (const auto& m : bob.GetTeamMsgList()) {
    if (m.MsgType == VelmoraDefine::TeamMsgType::Chat) chat = &m;
    if (m.MsgType == VelmoraDefine::TeamMsgType::Help) help = &m;
  }
  ASSERT_TRUE(chat && help);
  EXPECT_EQ(chat->Content, "see <b>this</b>");
  const std::string helpId = help->Id;

  // The give is reported (the giver's reward follows it) only after the backend's answer; a
  // second give is refused and reports nothing.
  std::vector<std::string> over;
  int owner = 0;
  GameEvents::On<GameEvents::OnGiveTeamHelpOver>(&owner,
                                                 [&](const GameEvents::OnGiveTeamHelpOver& e) { over.push_back(e.messageId); });
  FrameTaskRef give = FrameTask::Start(bob.GiveTeamHelp(helpId, false), true);
  EXPECT_TRUE(over.empty()) << "nothing before the answer";
  ASSERT_TRUE(RunUntil([&] { return !give.IsRunning(); }));
  EXPECT_EQ(over, std::vector<std::string>{helpId});
  ASSERT_TRUE(Run(bob.GiveTeamHelp(helpId, false)));
  EXPECT_EQ(over.size(), 1u);
  ZEventSystem::Unregister(GameEventIds::OnGiveTeamHelpOver, &owner);

  // Ann's poller: the first query on its first tick brings the life into her life box.
  As(0);
  EXPECT_EQ(TeamEventSource::Current().GiveLifeMailCount(), 0);
  TeamMailPoller::Instance().Init();
  ASSERT_TRUE(RunUntil([] { return TeamEventSource::Current().GiveLifeMailCount() == 1; }));
  TeamMailPoller::Instance().Stop();
}

}  // namespace
