// The team battle under a manual UTC clock: its weekend window, the exclusion with the treasure,
// the status answers and the end with its awards; a level's start re-queries the team data a
// running team event needs.
#include "TeamsTestSupport.h"
#include "src/core/GameEvents.h"
#include "src/core/ids/event/OnRefreshTeamBattle.h"
#include "src/core/ids/event/OnStartGame.h"
#include "src/teams/Install.h"
#include "tests/support/LogCapture.h"

namespace teamstest {
namespace {

using BattleTest = TeamsTest;
using S = TeamBattleStatus;

// 2024-01-12 is a Friday; 2024-01-15 the Monday after it.
TEST_F(BattleTest, TheWindowRunsFromFridayEightForThreeDays) {
  // The rows stand on both edges of the window: Friday 08:00:00 is in and 07:59:59 is out, while
  // Monday 07:59:00 is in and 08:00:00 is out, so the end time itself no longer belongs to it.
  struct Case {
    engine::DateTime now;
    bool starts;
    const char* why;
  } cases[] = {
      {Utc(2024, 1, 12, 7, 59, 59), false, "the last second before the window"},
      {Utc(2024, 1, 12, 8, 0, 0), true, "the window's first second"},
      {Utc(2024, 1, 14, 23, 0, 0), true, "Sunday"},
      {Utc(2024, 1, 15, 7, 59, 0), true, "Monday before 08:00 still belongs to the weekend"},
      {Utc(2024, 1, 15, 8, 0, 0), false, "the window's end"},
      {Utc(2024, 1, 17, 12, 0, 0), false, "midweek"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Clears what an earlier row started; without this a battle still running from the row before
    // would make IsRunning true on a row that expects no start.
    PDS::SetInt(K::TeamBattleState, 0);
    clock().SetUtcNow(c.now);
    battle().TryStart();
    EXPECT_EQ(battle().IsRunning(), c.starts);
    // The end is fixed by the weekend, not by the moment of the start: a battle begun on Monday at
    // 07:59 has one minute to run, not three days.
    if (c.starts) { EXPECT_EQ(PDS::GetDateTime(K::TeamBattleEndTime), Utc(2024, 1, 15, 8, 0, 0)); }
  }
  PDS::SetInt(K::TeamBattleState, 0);
  Switches({});
  clock().SetUtcNow(Utc(2024, 1, 13, 12, 0, 0));
  battle().TryStart();
  EXPECT_FALSE(battle().IsRunning()) << "no strategy row";
}

TEST_F(BattleTest, StartClearsTheBattleAndTheFlagsAndResetsTheCounts) {
  teams->battleId = "old";
  teams->flags = Flags(true, false, false, false, false);
  PDS::SetInt(K::BattleCnt, 7);
  PDS::SetInt(K::TotalBattleCnt, 9);
  int refreshed = 0;
  // The handler counts into a local by reference, so it has to be unregistered before the test
  // returns.
  ZEventSystem::Register(GameEventIds::OnRefreshTeamBattle, this, ZeventHandler(this, [&](const engine::Args&) { ++refreshed; }));
  clock().SetUtcNow(Utc(2024, 1, 12, 9, 0, 0));
  battle().TryStart();
  ZEventSystem::Unregister(GameEventIds::OnRefreshTeamBattle, this);
  EXPECT_EQ(refreshed, 1);
  EXPECT_TRUE(teams->battleId.empty());
  EXPECT_FALSE(teams->flags.has_value());
  EXPECT_EQ(PDS::GetInt(K::BattleCnt), 0);
  EXPECT_EQ(PDS::GetInt(K::TotalBattleCnt), 0);
  EXPECT_EQ(PDS::GetInt(K::TeamBattleStartLv), 12);
  EXPECT_EQ(Param("start_team_battle", "level_id"), 12);
  teams->team = "t1";
  EXPECT_EQ(battle().GetBattleStatus(), S::Unknown) << "until the flags are asked again";
}

// The treasure runs Monday to Friday, the battle Friday to Monday: they meet only when one has
// expired without being ended, and then the other still waits.
TEST_F(BattleTest, TheTwoTeamEventsExcludeEachOtherAlsoWhileExpired) {
  clock().SetUtcNow(Utc(2024, 1, 12, 9, 0, 0));
  battle().TryStart();
  ASSERT_TRUE(battle().IsRunning());
  // One hour past the battle's end at 08:00 and already in the treasure's own week, so what holds
  // the treasure back is the battle whose state is still running.
  clock().SetUtcNow(Utc(2024, 1, 15, 9, 0, 0));
  ASSERT_TRUE(battle().IsExpired());
  treasure().TryStart();
  EXPECT_FALSE(treasure().IsRunning()) << "an expired battle not yet ended";
  teams->battleId = "b";  // a battle id: the result view, not the home page, ends it
  battle().End(-1, -1);
  treasure().TryStart();
  EXPECT_TRUE(treasure().IsRunning());

  clock().SetUtcNow(Utc(2024, 1, 19, 9, 0, 0));
  ASSERT_TRUE(treasure().IsExpired());
  battle().TryStart();
  EXPECT_FALSE(battle().IsRunning()) << "an expired treasure not yet ended";
  treasure().End();
  battle().TryStart();
  EXPECT_TRUE(battle().IsRunning());
}

TEST_F(BattleTest, StatusAndJoinStatusFollowTheirOrder) {
  using F = VelmoraDefine::UserTeamData;
  // Some rows have several reasons at once and so fix the order of the checks: no team beats a set
  // third flag, a false first flag beats the second and third, and the second beats the third. The
  // third flag leaves the status at OK and turns the join answer alone into Ban.
  struct Case {
    bool running, expired;
    std::string team;
    std::optional<F> flags;
    S status, join;
  } cases[] = {
      {false, false, "t", Flags(true, false, false, false, false), S::NotOpen, S::NotOpen},
      {true, true, "t", Flags(true, false, false, false, false), S::NotOpen, S::NotOpen},
      {true, false, "", Flags(true, false, true, false, false), S::NoTeam, S::NoTeam},
      {true, false, "t", std::nullopt, S::Unknown, S::Unknown},
      {true, false, "t", Flags(false, true, true, false, false), S::NotOpen, S::NotOpen},
      {true, false, "t", Flags(true, true, true, false, false), S::MemberLack, S::MemberLack},
      {true, false, "t", Flags(true, false, false, false, false), S::OK, S::OK},
      {true, false, "t", Flags(true, false, true, false, false), S::OK, S::Ban},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    clock().SetUtcNow(Utc(2024, 1, 13, 12, 0, 0));
    PDS::SetInt(K::TeamBattleState, c.running ? 1 : 0);
    PDS::SetDateTime(K::TeamBattleEndTime, c.expired ? Utc(2024, 1, 13, 12, 0, 0) : Utc(2024, 1, 15, 8, 0, 0));
    teams->team = c.team;
    teams->flags = c.flags;
    EXPECT_EQ(battle().GetBattleStatus(), c.status);
    EXPECT_EQ(battle().GetBattleJoinStatus(), c.join);
    EXPECT_EQ(battle().GetStatus(), static_cast<int>(c.status)) << "the home page reads the numbers";
  }
}

TEST_F(BattleTest, RanksComeFromTheSortedListsAndAwardsMergePerItem) {
  int count = -1;
  EXPECT_EQ(battle().GetMyRank(0, count), 0);
  EXPECT_EQ(count, 0) << "no team";
  teams->team = "t2";
  teams->battleId = "b";
  teams->battle.emplace();
  teams->battle->GlobalList = std::vector<VelmoraDefine::TeamBattleTeamData>{{"t1", "", "", 9}, {"t3", "", "", 5}};
  EXPECT_EQ(battle().GetMyRank(0, count), 0);
  EXPECT_EQ(count, 2) << "a team not in the list";
  // Goes in at index 1 to keep the points falling, 9, 6, 5; the rank counts from one, so index 1
  // gives rank 2.
  teams->battle->GlobalList->insert(teams->battle->GlobalList->begin() + 1, {"t2", "", "", 6});
  teams->battle->TeamMemberList = std::vector<Member>{Row("a", 5), Row("me", 3)};
  EXPECT_EQ(battle().GetMyRank(0, count), 2);
  EXPECT_EQ(battle().GetMyRank(1, count), 2);
  EXPECT_EQ(count, 2);

  // Ranks outside the tables give a count of 0 instead of failing: 0 is what GetMyRank answers for
  // a player who is not listed, and 6 and 4 are the first ranks past the team and the member
  // tables.
  for (int rank : {0, 6}) EXPECT_EQ(TeamBattleManager::GetRankAward(rank, 0).count, 0) << rank;
  for (int rank : {0, 4}) EXPECT_EQ(TeamBattleManager::GetRankAward(rank, 1).count, 0) << rank;
  std::vector<PropConfig> list;
  // The second team place pays 2000 coins and the hand-made award adds 500, and both meet in one
  // entry of 2500; the best member's Prop3 opens a second entry because its item differs.
  TeamBattleManager::AddAward(list, TeamBattleManager::GetRankAward(2, 0));
  TeamBattleManager::AddAward(list, {static_cast<int32_t>(ItemId::Coin), -1, 500});
  TeamBattleManager::AddAward(list, TeamBattleManager::GetRankAward(1, 1));
  EXPECT_EQ(list, (std::vector<PropConfig>{{ItemId::Coin, 2500}, {ItemId::Prop3, 1}}));
}

// A battle in progress in which the player's team is second with 6 points to 9 and the player is
// the first member with 4, so the ranks looked up from the data are 2 and 1.
class BattleEndTest : public TeamsTest {
 protected:
  void SetUp() override {
    TeamsTest::SetUp();
    clock().SetUtcNow(Utc(2024, 1, 12, 9, 0, 0));
    battle().TryStart();
    // The team data goes in after TryStart, because a start empties the battle id and the flags.
    teams->team = "t2";
    teams->battleId = "b";
    teams->flags = Flags(true, false, false, false, false);
    teams->battle.emplace();
    teams->battle->GlobalList = std::vector<VelmoraDefine::TeamBattleTeamData>{{"t1", "", "", 9}, {"t2", "", "", 6}};
    teams->battle->TeamMemberList = std::vector<Member>{Row("me", 4), Row("a", 3)};
  }
  // Ends at the battle's end; gives the coins and the Prop3 granted.
  std::pair<int, int> EndAtTheEnd(int teamRank, int memberRank) {
    const int coins = PDS::GetInt(K::Coin), props = PDS::GetInt(K::Prop3);
    clock().SetUtcNow(Utc(2024, 1, 15, 8, 0, 0));
    battle().End(teamRank, memberRank);
    return {PDS::GetInt(K::Coin) - coins, PDS::GetInt(K::Prop3) - props};
  }
};

TEST_F(BattleEndTest, APlayerWhoTookPartGetsBothAwardsInOneAwardsViewOnce) {
  // The start stored level 12, so level 20 at the end makes the reported pass_level_count 20 - 12
  // = 8.
  PDS::SetInt(K::CurLevel, 20);
  battle().End(-1, -1);
  EXPECT_TRUE(battle().IsRunning()) << "not expired yet: nothing";
  LogCapture log;
  // -1 leaves the ranks to be looked up in the lists: team rank 2 brings 2000 coins and member
  // rank 1 one Prop3.
  EXPECT_EQ(EndAtTheEnd(-1, -1), std::make_pair(2000, 1));
  EXPECT_FALSE(battle().IsRunning());
  EXPECT_EQ(log.Count("uiid Awards"), 1) << "the Awards view asked for once";
  EXPECT_EQ(Param("end_team_battle", "rank_num"), 2);
  EXPECT_EQ(Param("end_team_battle", "pass_level_count"), 8);
  EXPECT_EQ(EndAtTheEnd(-1, -1), std::make_pair(0, 0)) << "a second end does nothing";
  EXPECT_EQ(log.Count("uiid Awards"), 1);
}

TEST_F(BattleEndTest, NothingWithoutOwnPointsWhenBannedOrOutsideTheTables) {
  // In the last row the ranks passed in win over the data's 2 and 1: team rank 1 and member rank 3
  // pay 3000 coins together and no Prop3.
  struct Case {
    const char* why;
    int myPoints;
    bool banned;
    int teamRank, memberRank;
    std::pair<int, int> granted;
  } cases[] = {
      {"no points of his own", 0, false, 1, 1, {0, 0}},
      {"banned", 4, true, 1, 1, {0, 0}},
      {"team rank 6 and member rank 4", 4, false, 6, 4, {0, 0}},
      {"the view's ranks", 4, false, 1, 3, {3000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clock().SetUtcNow(Utc(2024, 1, 12, 9, 0, 0));
    // Sets the state by hand instead of calling TryStart, which would empty the battle id and the
    // flags the row needs; the end time from SetUp is still stored.
    PDS::SetInt(K::TeamBattleState, 1);
    (*teams->battle->TeamMemberList)[0].userData->BattleCnt = c.myPoints;
    teams->flags->isBattleBan = c.banned;
    EXPECT_EQ(EndAtTheEnd(c.teamRank, c.memberRank), c.granted);
    EXPECT_FALSE(battle().IsRunning()) << "ended all the same";
    const std::vector<std::string> sent = Tracked();
    // &c - cases is the row's index, so after row 0 one event must have been sent and after row 3
    // four: one per end, paid or not.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "end_team_battle"), &c - cases + 1);
  }
}

TEST_F(BattleEndTest, WithoutBattleDataTheEndResetsAndReportsRankZero) {
  teams->battleId.clear();
  EXPECT_EQ(EndAtTheEnd(-1, -1), std::make_pair(0, 0));
  EXPECT_FALSE(battle().IsRunning());
  EXPECT_EQ(Param("end_team_battle", "rank_num"), 0);
}

TEST(TeamLevelStart, ALevelStartReQueriesTheTeamDataOnlyWhenARunningTeamEventHasNone) {
  teams::Install(GameContext::Current());
  struct Event {
    bool running = false, expired = false;
  };
  struct Battle : TeamBattleManagerPort {
    Event e;
    bool IsRunning() const override { return e.running; }
    bool IsExpired() const override { return e.expired; }
  } battle;
  struct Treasure : TeamTreasureManagerPort {
    Event e;
    bool IsRunning() const override { return e.running; }
    bool IsExpired() const override { return e.expired; }
  } treasure;
  struct Data : UserTeamDataPort {
    bool has = false;
    int refreshes = 0;
    bool HasUserTeamData() const override { return has; }
    void RefreshUserTeamData() override { ++refreshes; }
  } data;
  Port<TeamBattleManagerPort>::Install(&battle);
  Port<TeamTreasureManagerPort>::Install(&treasure);
  Port<UserTeamDataPort>::Install(&data);
  struct Row {
    const char* what;
    Event battle, treasure;
    bool has;
    int refreshes;
  };
  // The expired events have their running flag set as well: an event past its end stays running
  // until it is ended, so looking at that flag alone would ask for a refresh that is not wanted.
  for (const Row& row : {Row{"no team event", {}, {}, false, 0}, Row{"the battle runs", {true, false}, {}, false, 1},
                         Row{"the treasure runs", {}, {true, false}, false, 1},
                         Row{"only expired ones", {true, true}, {true, true}, false, 0},
                         Row{"the data is there", {true, false}, {}, true, 0}}) {
    battle.e = row.battle;
    treasure.e = row.treasure;
    data.has = row.has;
    data.refreshes = 0;
    GameEvents::Send(GameEvents::OnStartGame{});
    EXPECT_EQ(data.refreshes, row.refreshes) << row.what;
  }
  // The ports hold addresses of this test's locals, so they are emptied before those go out of
  // scope.
  Port<TeamBattleManagerPort>::Install(nullptr);
  Port<TeamTreasureManagerPort>::Install(nullptr);
  Port<UserTeamDataPort>::Install(nullptr);
}

}  // namespace
}  // namespace teamstest
