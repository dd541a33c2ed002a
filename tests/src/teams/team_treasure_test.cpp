// The team treasure under a manual UTC clock: its weekly window started once per start date, the
// status answers, the chests of the remote thresholds and the end.
#include "TeamsTestSupport.h"
#include "src/core/ids/event/OnRefreshTeamTreasure.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/teams/TeamRecords.h"

namespace teamstest {
namespace {

using TS = TeamTreasureStatus;

// The treasure manager reads its backend data through teams, so a test shapes a situation by
// writing the team, the treasure id, the flags and the treasure record there, while local counts
// and claims go through PDS and TeamRecords.
class TreasureTest : public TeamsTest {
 protected:
  // The text is handed over as raw JSON, so malformed settings take the same road as good ones.
  static void Thresholds(const std::string& text) {
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::team_treasure, text, true);
  }
  // A running treasure whose data the service layer holds: team level, score, the player's points.
  void Running(int level, int score, int mine) {
    // Tuesday noon lies inside the window from Monday 08:00 to Friday 08:00, so TryStart succeeds
    // without further setup.
    clock().SetUtcNow(Utc(2024, 1, 16, 12, 0, 0));
    treasure().TryStart();
    ASSERT_TRUE(treasure().IsRunning());
    // These are filled in after TryStart because a start empties the treasure id; set earlier, the
    // id would be lost and the contribution would come from the local count.
    teams->team = "t";
    teams->treasureId = "r";
    teams->treasure.emplace();
    teams->treasure->Level = level;
    teams->treasure->Score = score;
    // The player is the second row. Tests that change his points or his rank rely on index 1.
    teams->treasure->TeamMemberList = std::vector<Member>{Row("a", 0, 50), Row("me", 0, mine)};
  }
};

// 2024-01-15 is a Monday; the window ends on Friday 2024-01-19 at 08:00.
TEST_F(TreasureTest, TheWindowRunsFromMondayEightForFourDaysOncePerWeek) {
  struct Case {
    engine::DateTime now;
    bool starts;
    const char* why;
  } cases[] = {
      {Utc(2024, 1, 15, 7, 59, 0), false, "Monday before 08:00 belongs to the week before, long ended"},
      {Utc(2024, 1, 19, 8, 0, 0), false, "Friday 08:00: the window's end"},
      {Utc(2024, 1, 15, 8, 0, 0), true, "the window's first second"},
  };
  // The manager is not reset between cases, so the case that starts the treasure has to come last;
  // placed earlier, it would leave the treasure running for the cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    clock().SetUtcNow(c.now);
    treasure().TryStart();
    EXPECT_EQ(treasure().IsRunning(), c.starts);
  }
  // The end is the start plus four days: 15 January 08:00 becomes 19 January 08:00.
  EXPECT_EQ(PDS::GetDateTime(K::TeamTreasureActivityEndTime), Utc(2024, 1, 19, 8, 0, 0));
  EXPECT_EQ(Param("start_team_treasure", "level_id"), 12);

  clock().SetUtcNow(Utc(2024, 1, 16, 10, 0, 0));
  treasure().End();
  EXPECT_FALSE(treasure().IsRunning());
  // Tuesday is still inside the window, so only the recorded start date keeps this call from
  // starting the treasure again.
  treasure().TryStart();
  EXPECT_FALSE(treasure().IsRunning()) << "ended on Tuesday: the week's start date is recorded";
  // Exactly seven days after the first start a new window opens, with a start date not yet
  // recorded.
  clock().SetUtcNow(Utc(2024, 1, 22, 8, 0, 0));
  treasure().TryStart();
  EXPECT_TRUE(treasure().IsRunning()) << "the next Monday";
}

// Leftovers of an earlier round are planted first: a claimed chest, both counts and an old
// treasure id. Without the reset they would carry over into the new week.
TEST_F(TreasureTest, AStartResetsTheClaimsAndTheCounts) {
  TeamRecords::Get().SetTeamTreasureClaimState(1, 1);
  PDS::SetInt(K::TeamTreasureCnt, 4);
  PDS::SetInt(K::TotalTeamTreasureCnt, 8);
  teams->treasureId = "old";
  clock().SetUtcNow(Utc(2024, 1, 15, 9, 0, 0));
  treasure().TryStart();
  EXPECT_FALSE(TeamRecords::Get().HasClaimedAnyTeamTreasure());
  EXPECT_EQ(PDS::GetInt(K::TeamTreasureCnt), 0);
  EXPECT_EQ(PDS::GetInt(K::TotalTeamTreasureCnt), 0);
  EXPECT_TRUE(teams->treasureId.empty());
  // The level at the start is kept so that the end can report the levels passed since.
  EXPECT_EQ(PDS::GetInt(K::TeamTreasureStartLv), 12);
}

TEST_F(TreasureTest, StatusAndJoinStatus) {
  struct Case {
    // checkOpen goes only to GetTreasureStatus; the join status takes no such argument. The first
    // two rows differ in nothing else: a treasure that is not running gives NotOpen with the check
    // and OK without it, while joining is NotOpen both times.
    bool checkOpen, running;
    std::string team;
    std::optional<VelmoraDefine::UserTeamData> flags;
    // Ban needs both a claimed chest and the last flag. Of the final three rows, the first has the
    // flag without a claim and the last a claim without the flag, and both may join.
    bool claimed;
    TS status, join;
  } cases[] = {
      {true, false, "t", Flags(false, false, false, true, false), false, TS::NotOpen, TS::NotOpen},
      {false, false, "t", Flags(false, false, false, true, false), false, TS::OK, TS::NotOpen},
      {false, true, "", Flags(false, false, false, true, false), false, TS::NoTeam, TS::NoTeam},
      {false, true, "t", std::nullopt, false, TS::Unknown, TS::Unknown},
      {true, true, "t", Flags(false, false, false, false, false), false, TS::NotOpen, TS::NotOpen},
      {true, true, "t", Flags(false, false, false, true, true), false, TS::OK, TS::OK},
      {true, true, "t", Flags(false, false, false, true, true), true, TS::OK, TS::Ban},
      {true, true, "t", Flags(false, false, false, true, false), true, TS::OK, TS::OK},
  };
  clock().SetUtcNow(Utc(2024, 1, 16, 12, 0, 0));
  // State and end time are written directly, so each row can switch the treasure on or off without
  // a start clearing its data.
  PDS::SetDateTime(K::TeamTreasureActivityEndTime, Utc(2024, 1, 19, 8, 0, 0));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    PDS::SetInt(K::TeamTreasureActivityState, c.running ? 1 : 0);
    teams->team = c.team;
    teams->flags = c.flags;
    // Claims are saved records and outlive a row, so they are cleared before the row sets its own.
    TeamRecords::Get().ResetTeamTreasureClaims();
    if (c.claimed) TeamRecords::Get().SetTeamTreasureClaimState(2, 1);
    EXPECT_EQ(treasure().GetTreasureStatus(c.checkOpen), c.status);
    EXPECT_EQ(treasure().GetTreasureJoinStatus(), c.join);
  }
  PDS::SetInt(K::TeamTreasureActivityState, 1);
  // The end is exclusive: at exactly 08:00 the treasure counts as expired, although its saved
  // state still says running.
  clock().SetUtcNow(Utc(2024, 1, 19, 8, 0, 0));
  EXPECT_EQ(treasure().GetTreasureStatus(true), TS::NotOpen) << "expired";
}

TEST_F(TreasureTest, ThresholdsAndCoinsComeFromTheTeamLevelsEntry) {
  Thresholds(R"({"levels":[{"coins":100,"stages":[10,20,30]},{"coins":250,"stages":[40,80,120]}]})");
  // Team levels count from 1, so level 2 reads the second entry; level 0 falls back to the first.
  EXPECT_EQ(TeamTreasureManager::GetStageThresholds(0), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(TeamTreasureManager::GetStageThresholds(2), (std::vector<int>{40, 80, 120}));
  EXPECT_EQ(TeamTreasureManager::GetStageThresholds(9), (std::vector<int>{40, 80, 120})) << "beyond: the last entry";
  // Chest indexes count from 0, so 2 is the third chest; team level 9 uses the last entry and its
  // 250 coins.
  const std::optional<std::vector<PropConfig>> third = TeamTreasureManager::GetChestRewards(2, 9);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->front(), PropConfig(ItemId::Coin, 250));
  EXPECT_EQ(third->size(), 8u);
  EXPECT_EQ(TeamTreasureManager::ChestRewards()[2].front().Count, 0) << "the shared table is not changed";
  // Indexes outside 0 to 2 give no value at all, not an empty list.
  EXPECT_FALSE(TeamTreasureManager::GetChestRewards(3, 1));
  EXPECT_FALSE(TeamTreasureManager::GetChestRewards(-1, 1));
  EXPECT_EQ(TeamTreasureManager::GetChestRewards(1, 1)->back(), PropConfig(ItemId::Prop1, 1));

  // In the third text one entry mixes numbers and strings; it yields no thresholds at all, not the
  // usable 1 and 3.
  for (const char* bad : {R"({"levels":[]})", R"({"levels":"x"})", R"({"levels":[{"coins":"a","stages":[1,"b",3]}]})"}) {
    SCOPED_TRACE(bad);
    Thresholds(bad);
    EXPECT_TRUE(TeamTreasureManager::GetStageThresholds(1).empty());
    EXPECT_TRUE(LoggedContaining("[TeamTreasure] team_treasure"));
    // Without usable settings the chest still has its rewards, with the coin count left at the
    // table's 0.
    EXPECT_EQ(TeamTreasureManager::GetChestRewards(2, 1)->front().Count, 0);
  }
}

// A longer "stages" list has three chests all the same: claiming them ends the event.
TEST_F(TreasureTest, OnlyTheFirstThreeStagesAreChests) {
  Thresholds(R"({"levels":[{"coins":100,"stages":[10,20,30,40,50]}]})");
  // A score of 35 reaches 10, 20 and 30, and the player has 5 points of his own, so both
  // conditions for a claim hold.
  Running(1, 35, 5);
  EXPECT_TRUE(treasure().HasClaimableChest());
  for (int i = 0; i < 3; ++i) TeamRecords::Get().SetTeamTreasureClaimState(i, 1);
  EXPECT_FALSE(treasure().HasClaimableChest()) << "the score passes stage 4, which is no chest";
  EXPECT_TRUE(treasure().AllChestsClaimed());
}

TEST_F(TreasureTest, ChestsNeedTheScoreAndTheirOwnContribution) {
  Thresholds(R"({"levels":[{"coins":100,"stages":[10,20,30]}]})");
  // 15 reaches only the first threshold of 10, which leaves the player's own points to decide.
  Running(1, 15, 0);
  EXPECT_FALSE(treasure().HasClaimableChest()) << "no points of his own";
  (*teams->treasure->TeamMemberList)[1].userData->TeamTreasureCnt = 3;
  EXPECT_EQ(treasure().GetMyContribution(), 3);
  EXPECT_TRUE(treasure().HasClaimableChest());
  TeamRecords::Get().SetTeamTreasureClaimState(0, 1);
  EXPECT_FALSE(treasure().HasClaimableChest()) << "the second chest needs 20";
  EXPECT_FALSE(treasure().AllChestsClaimed());

  // An empty id means no round data, even though the treasure record is still filled in.
  teams->treasureId.clear();
  PDS::SetInt(K::TeamTreasureCnt, 6);
  EXPECT_EQ(treasure().GetMyContribution(), 6) << "without data: the points not sent yet";
  EXPECT_FALSE(treasure().HasClaimableChest());
  // Missing data must not look like a finished round, so this stays false.
  EXPECT_FALSE(treasure().AllChestsClaimed());
  EXPECT_EQ(treasure().GetMyRank(), 0);
}

TEST_F(TreasureTest, RankRewardsAndTheEndGrantNothing) {
  Thresholds(R"({"levels":[{"coins":100,"stages":[10,20,30]},{"coins":100,"stages":[10,20,30]}]})");
  // Running lists the player's 60 points after the other member's 50; the swap below puts the
  // higher score first, which gives rank 1.
  Running(2, 50, 60);
  std::swap((*teams->treasure->TeamMemberList)[0], (*teams->treasure->TeamMemberList)[1]);  // sorted as served
  EXPECT_EQ(treasure().GetMyRank(), 1);
  // Rank -1 gets a reward as well, while rank 4, just past the last rewarded place, gets an empty
  // one.
  EXPECT_EQ(treasure().GetRankReward(-1), PropConfig(ItemId::PreProp1, 1));
  EXPECT_EQ(treasure().GetRankReward(3), PropConfig(ItemId::PreProp3, 1));
  EXPECT_EQ(treasure().GetRankReward(4), PropConfig());
  TeamRecords::Get().SetTeamTreasureClaimState(0, 1);
  TeamRecords::Get().SetTeamTreasureClaimState(4, 1);  // no chest: not counted
  PDS::SetInt(K::CurLevel, 15);
  const int preProps = PDS::GetInt(K::PreProp1);
  int refreshed = 0;
  // The handler captures a local by reference, so it has to be unregistered before the test
  // returns.
  ZEventSystem::Register(GameEventIds::OnRefreshTeamTreasure, this,
                         ZeventHandler(this, [&](const engine::Args&) { ++refreshed; }));
  treasure().End();
  ZEventSystem::Unregister(GameEventIds::OnRefreshTeamTreasure, this);
  EXPECT_EQ(refreshed, 1);
  EXPECT_FALSE(treasure().IsRunning());
  EXPECT_EQ(PDS::GetInt(K::PreProp1), preProps);
  // Chests 0 and 4 are marked as claimed, but only indexes 0 to 2 are chests, so one is reported.
  EXPECT_EQ(Param("end_team_treasure", "claim_num"), 1);
  EXPECT_EQ(Param("end_team_treasure", "team_level"), 2);
  EXPECT_EQ(Param("end_team_treasure", "rank_num"), 1);
  // The current level 15 less the start level 12 gives 3.
  EXPECT_EQ(Param("end_team_treasure", "pass_level_count"), 3);
}

}  // namespace
}  // namespace teamstest
