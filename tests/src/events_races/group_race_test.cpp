// The sky race's and the space mission's groups: ranks from the rows, the join and query tasks,
// the settlement when the rank view closes, the snapshot of the shown list, the mission's stages.
#include <random>

#include "RaceTestSupport.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_4_OPEN.h"

namespace racetest {
namespace {

// Exercises two group races on a backend double that keeps group ids, rows, joins, queries and
// saves, with slot 2 for the sky race and slot 3 for the space mission. A test starts a race,
// writes the rows of its slot and calls RebuildRank, since changed rows do not reach the ranks
// before that. It then reads rank and reward from the manager and settles, which leaves the group
// and may pay. Join and query tests advance frames instead, because that work runs in frame tasks.
class GroupRaceTest : public RaceTest {
 protected:
  // Switches both races on, but neither runs until its start helper has set the clock and called
  // TryStart.
  void SetUp() override {
    RaceTest::SetUp();
    Switches({"task_cycle_sky_race", "task_cycle_space_mission"});
  }
  // The clock goes first because TryStart depends on the date. The group id is written directly,
  // which puts the player in a group without a join; tests of the join clear it again.
  SkyRaceMgr& StartSky() {
    clock().SetUtcNow(Utc(2024, 1, 12, 9, 0, 0));
    SkyRaceMgr::Instance().TryStart();
    groups->ids[2] = "g2";
    return SkyRaceMgr::Instance();
  }
  // The mission's counterpart, a week later on the clock and with the group id in slot 3.
  SpaceMissionMgr& StartSpace() {
    clock().SetUtcNow(Utc(2024, 1, 19, 9, 0, 0));
    SpaceMissionMgr::Instance().TryStart();
    groups->ids[3] = "g3";
    return SpaceMissionMgr::Instance();
  }
  // Keys the ranks by user id, which drops the lane order so that ranks can be compared on their
  // own. Ids must be distinct, as a later row would overwrite an earlier one.
  std::map<std::string, int> Ranks(const GroupRace& race) {
    std::map<std::string, int> out;
    for (const auto& [row, rank] : race.GetRankRows()) out[row.EncryptUserId] = rank;
    return out;
  }
  // One hour after the clock StartSky sets; finish times are given as minutes after it.
  const engine::DateTime t0 = Utc(2024, 1, 12, 10, 0, 0);
};

TEST_F(GroupRaceTest, RanksGoByCountThenTimeAndRowsKeepTheBackendsOrder) {
  SkyRaceMgr& sky = StartSky();
  using std::chrono::minutes;
  // Three rows tie at 15 and the earlier time wins: b at 3 minutes is first, e at 5 second, a at 9
  // third. Then comes d with 7, and c and f, which have no data, take 5 and 6 by id. Row e is the
  // player's own.
  groups->rows[2] = {Row("a", 15, t0 + minutes(9)),       Row("b", 15, t0 + minutes(3)),
                     Row("c", 0, t0, false, false),       Row("d", 7, t0),
                     Row("e", 15, t0 + minutes(5), true), Row("f", 0, t0, false, false)};
  sky.RebuildRank();
  // The lanes stay in the backend's order; rows without data come last, by id.
  std::vector<std::string> order;
  for (const auto& [row, rank] : sky.GetRankRows()) order.push_back(row.EncryptUserId);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
  EXPECT_EQ(Ranks(sky), (std::map<std::string, int>{{"a", 3}, {"b", 1}, {"c", 5}, {"d", 4}, {"e", 2}, {"f", 6}}));
  EXPECT_EQ(sky.GetMyRank(), 2);
  EXPECT_TRUE(sky.IsRaceOver()) << "three finishers";
  EXPECT_TRUE(sky.HasReward());
  EXPECT_EQ(sky.GetFinishDescKey(), "FinishSecondDesc");
  // The order is total: sorting the same rows in any order gives the same ranks.
  std::reverse(groups->rows[2].begin(), groups->rows[2].end());
  // The reversed input puts f ahead of c, yet c keeps place 5, so the id and not the input order
  // decides between rows without data.
  sky.RebuildRank();
  EXPECT_EQ(Ranks(sky)["b"], 1);
  EXPECT_EQ(Ranks(sky)["c"], 5);
  // No rows at all keeps the old ones.
  groups->rows[2].clear();
  sky.RebuildRank();
  EXPECT_EQ(sky.GetRankRows().size(), 6u);
}

TEST_F(GroupRaceTest, AFinishOutsideTheTopThreeHasNoRewardAndCompletesOnClose) {
  SkyRaceMgr& sky = StartSky();
  using std::chrono::minutes;
  // All four reach 15, and the player is three minutes behind the first, which makes place 4.
  groups->rows[2] = {Row("a", 15, t0), Row("b", 15, t0 + minutes(1)), Row("c", 15, t0 + minutes(2)),
                     Row("me", 15, t0 + minutes(3), true)};
  sky.RebuildRank();
  EXPECT_EQ(sky.GetMyRank(), 4);
  EXPECT_FALSE(sky.HasReward());
  EXPECT_TRUE(sky.HasResult());
  const int coins = PDS::GetInt(K::Coin);
  sky.Settle(false);
  EXPECT_EQ(PDS::GetInt(K::Coin), coins);
  EXPECT_EQ(groups->GroupId(2), "");
  EXPECT_TRUE(sky.GetRankRows().empty());
  // The event still carries place 4 although the rows are gone, so the rank has to be taken before
  // the group is left.
  EXPECT_EQ(Param("complete_sky_race", "rank_num"), 4);
}

TEST_F(GroupRaceTest, AClaimedRewardIsGrantedOnceAndTheRaceIsLeft) {
  SkyRaceMgr& sky = StartSky();
  // The player is first of two finishers, which is enough for a reward while the race is still
  // open.
  groups->rows[2] = {Row("me", 15, t0, true), Row("x", 15, t0 + std::chrono::minutes(1)), Row("y", 3, t0)};
  PDS::SetInt(K::SkyRaceCnt, 15);
  sky.RebuildRank();
  EXPECT_FALSE(sky.IsRaceOver()) << "two finishers: the others race on";
  ASSERT_TRUE(sky.HasReward());
  const int coins = PDS::GetInt(K::Coin);
  sky.Settle(true);
  EXPECT_EQ(PDS::GetInt(K::Coin), coins + 500);
  EXPECT_EQ(PDS::GetInt(K::SkyRaceCnt), 0);
  EXPECT_EQ(groups->GroupId(2), "");
  EXPECT_FALSE(PDS::GetBool(K::SkyRaceClaimed)) << "reset with the completed race";
  EXPECT_EQ(Param("complete_sky_race", "rank_num"), 1);
  // A player who finished top three keeps the group until the claim; after the end it is granted.
  groups->ids[2] = "g2b";
  groups->rows[2] = {Row("me", 15, t0, true)};
  sky.RebuildRank();
  // The end time itself already counts as expired. Settling without a claim still grants the place
  // here, and the second 500 brings the total to 1000.
  clock().SetUtcNow(sky.GetEndTime());
  sky.Settle(false);
  EXPECT_EQ(PDS::GetInt(K::Coin), coins + 1000);
  EXPECT_FALSE(sky.IsRunning()) << "the completed race ends the expired run";
}

TEST_F(GroupRaceTest, TheJoinFinishesEvenWhenTheCallerStopsWaiting) {
  SkyRaceMgr& sky = StartSky();
  // Without a group id the task has to request one, and three frames of delay keep the request in
  // flight when the caller stops after one.
  groups->ids[2] = "";
  groups->joinFrames = 3;
  groups->rows[2] = {Row("me", 0, t0, true)};
  {
    FrameTaskRef caller = FrameTask::Start(sky.JoinTask(false), false);
    Frame(0.02f);
    caller.Stop();  // the view was hidden
  }
  for (int i = 0; i < 5; ++i) Frame(0.02f);
  EXPECT_EQ(groups->GroupId(2), "group2");
  // The one recorded join shows that the request went on and was not sent a second time.
  ASSERT_EQ(groups->joins.size(), 1u);
  EXPECT_EQ(groups->joins[0].start, sky.GetStartTime());
  EXPECT_TRUE(groups->joins[0].validate);
  EXPECT_EQ(PDS::GetInt(K::SkyRaceCycle), 1);
  EXPECT_EQ(Param("join_sky_race", "join_count_day"), 1);
  EXPECT_EQ(sky.GetMyRank(), 1);
  // A failed join changes nothing.
  PDS::SetInt(K::SkyRaceActivityState, 0);
  SpaceMissionMgr& space = StartSpace();
  ASSERT_TRUE(space.IsRunning());
  groups->ids[3] = "";
  groups->joinSucceeds = false;
  // This join fails, so neither the cycle count nor the join event may change.
  FrameTask::Start(space.JoinTask(false), false);
  for (int i = 0; i < 5; ++i) Frame(0.02f);
  EXPECT_EQ(PDS::GetInt(K::SpaceMissionCycle), 0);
  EXPECT_EQ(groups->joins.back().level, 0) << "the stage goes as the group level";
  const std::vector<std::string> tracked = Tracked();
  EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "join_space_mission"), 0);
}

TEST_F(GroupRaceTest, QueriesAreThrottledToOneEveryThirtySecondsUnlessForced) {
  SkyRaceMgr& sky = StartSky();
  // The first unforced refresh goes out, and the next one 0.1 s later is dropped. A forced one
  // ignores the limit, and after 31 s an unforced one passes again, giving 1, 2 and 3 queries.
  sky.RefreshRank(false);
  Frame(0.1f);
  sky.RefreshRank(false);
  Frame(0.1f);
  EXPECT_EQ(groups->queries, 1);
  sky.RefreshRank(true);
  Frame(0.1f);
  EXPECT_EQ(groups->queries, 2);
  Frame(31.f);
  sky.RefreshRank(false);
  Frame(0.1f);
  EXPECT_EQ(groups->queries, 3);
}

TEST_F(GroupRaceTest, TheSnapshotRoundTripsAndBadTextReadsAsNone) {
  SkyRaceMgr& sky = StartSky();
  groups->rows[2] = {Row("abc", 15, t0), Row("nodata", 0, t0, false, false)};
  sky.RebuildRank();
  sky.SaveLocalData();
  // The exact text pins the field names and their order in the stored snapshot. A row without data
  // is kept, with count 0.
  EXPECT_EQ(PDS::GetString(K::SkyRaceLocalData),
            R"({"List":[{"UserIDMd5":"abc","Rank":1,"Count":15},{"UserIDMd5":"nodata","Rank":2,"Count":0}]})");
  EXPECT_EQ(sky.LoadLocalData(), (std::vector<RaceLocalData>{{"abc", 1, 15}, {"nodata", 2, 0}}));
  PDS::SetString(K::SkyRaceLocalData, "{not json");
  EXPECT_EQ(sky.LoadLocalData(), std::nullopt);
}

TEST_F(GroupRaceTest, TheMissionsStagesTargetsAndWinsLeft) {
  SpaceMissionMgr& space = StartSpace();
  // One stored stage and count with the expected target, group size and wins left, where nullopt
  // means no number is given. Stages outside 0 to 2 read as the nearest one, so -1 acts as 0 and 5
  // as 2. Stage 0 gives none even at 3 - 2 = 1, while stage 1 gives 5 - 2 = 3 but none at 5 - 1 =
  // 4.
  struct Case {
    int stage, count;
    int target, racers;
    std::optional<int> left;
  } cases[] = {{0, 2, 3, 5, std::nullopt},  {1, 2, 5, 4, 3},           {1, 1, 5, 4, std::nullopt}, {2, 6, 7, 3, 1},
               {-1, 0, 3, 5, std::nullopt}, {5, 0, 7, 3, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    PDS::SetInt(K::SpaceMissionStage, c.stage);
    PDS::SetInt(K::SpaceMissionCnt, c.count);
    EXPECT_EQ(space.GetStageTarget(), c.target);
    EXPECT_EQ(space.GetGroupSize(), c.racers);
    EXPECT_EQ(space.GetWinsLeft(), c.left);
  }
  EXPECT_EQ(SpaceMissionMgr::GetBoxSprite(1, true), SpriteNames::UI_ICON_COMMON_BOX_4_OPEN);
  // Index 3 lies past the three stages and gives an empty key.
  EXPECT_EQ(SpaceMissionMgr::GetPlanetKey(3), "");
}

TEST_F(GroupRaceTest, AMissionStageIsWonByTheFirstAtTheTargetAndALossNeverTakesAWinBack) {
  SpaceMissionMgr& space = StartSpace();
  // A fresh player is at stage 0, whose target is 3, so this count has already reached it.
  PDS::SetInt(K::SpaceMissionCnt, 3);
  groups->rows[3] = {Row("me", 3, t0, true), Row("x", 3, t0 + std::chrono::minutes(1)), Row("y", 1, t0)};
  space.RebuildRank();
  // Starts as false, so a true afterwards must come from CheckStageWinner.
  bool own = false;
  ASSERT_TRUE(space.CheckStageWinner(own));
  EXPECT_TRUE(own);
  EXPECT_TRUE(space.HasReward());
  // The rank view closed early; then a level is lost: the win at the target stays.
  space.ResetCount();
  EXPECT_EQ(PDS::GetInt(K::SpaceMissionCnt), 3);
  space.Settle(true);
  EXPECT_EQ(PDS::GetInt(K::SpaceMissionStage), 1) << "next planet";
  EXPECT_EQ(groups->GroupId(3), "");
  // Below the target a loss resets the count and tells the group.
  groups->ids[3] = "g3b";
  // The mission is now at stage 1 with target 5, so a count of 2 can still be lost.
  PDS::SetInt(K::SpaceMissionCnt, 2);
  space.ResetCount();
  EXPECT_EQ(PDS::GetInt(K::SpaceMissionCnt), 0);
  ASSERT_FALSE(groups->saves.empty());
  EXPECT_EQ(groups->saves.back().first, 3);
  // Another racer first at the target: the stage is lost and the planet stays.
  groups->rows[3] = {Row("me", 5, t0 + std::chrono::minutes(2), true), Row("x", 5, t0)};
  // Both racers have 5, but x got there two minutes earlier, so reaching the target alone earns
  // the player nothing.
  space.RebuildRank();
  EXPECT_FALSE(space.HasReward());
  space.Settle(false);
  EXPECT_EQ(PDS::GetInt(K::SpaceMissionStage), 1);
  // Saturn won stays Saturn.
  PDS::SetInt(K::SpaceMissionStage, 2);
  groups->ids[3] = "g3c";
  groups->rows[3] = {Row("me", 7, t0, true)};
  space.RebuildRank();
  space.Settle(true);
  EXPECT_EQ(PDS::GetInt(K::SpaceMissionStage), 2);
  // The stored stage counts from 0 and the event from 1.
  EXPECT_EQ(Param("complete_space_mission", "space_stage"), 3) << "Saturn, the third stage";
}

}  // namespace
}  // namespace racetest

namespace racetest {
namespace {

// The rank order is a strict weak ordering over any mix of rows with and without data, equal
// counts and equal times: irreflexive, asymmetric, transitive, and its equivalence transitive.
TEST_F(GroupRaceTest, TheRankOrderIsAStrictWeakOrderingOverRandomRows) {
  const SkyRaceMgr& sky = SkyRaceMgr::Instance();
  // The fixed seed lets a failure be repeated with the same build.
  std::mt19937 random(20261231);
  std::vector<RankField> rows;
  for (int i = 0; i < 40; ++i) {
    // Narrow ranges force ties: counts run from 13 to 16, times take three values, and 40 rows
    // share 25 ids, so some ids must repeat. About a third of the rows have no data.
    const int count = static_cast<int>(random() % 4) + 13;
    const engine::DateTime time = t0 + std::chrono::minutes(random() % 3);
    rows.push_back(Row("id" + std::to_string(random() % 25), count, time, false, random() % 3 != 0));
  }
  auto less = [&](const RankField& a, const RankField& b) { return sky.CompareRows(a, b); };
  // Neither row goes before the other. If this were not transitive, sorting with the comparison
  // would be undefined behaviour.
  auto equiv = [&](const RankField& a, const RankField& b) { return !less(a, b) && !less(b, a); };
  for (const RankField& a : rows) {
    EXPECT_FALSE(less(a, a));
    for (const RankField& b : rows) {
      if (less(a, b)) { EXPECT_FALSE(less(b, a)); }
      for (const RankField& c : rows) {
        if (less(a, b) && less(b, c)) { EXPECT_TRUE(less(a, c)); }
        if (equiv(a, b) && equiv(b, c)) { EXPECT_TRUE(equiv(a, c)); }
      }
    }
  }
}

}  // namespace
}  // namespace racetest
