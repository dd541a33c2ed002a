// The cup race's multiplier, places and end; the graduate rounds' availability, cycle dates, round
// list, join and finish; the win streak's stages.
#include <filesystem>
#include <fstream>

#include "RaceTestSupport.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_GIFT_BLUE.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_GIFT_GREEN.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_GIFT_RED.h"
#include "src/levels/LevelRepository.h"

namespace racetest {
namespace {

using CupTest = RaceTest;

// The stored index moves 0, 1, 2, 3, 4 and then stays, so the manager never reads past its five
// multipliers however often it is stepped.
TEST_F(CupTest, TheMultiplierClimbsClampsAndResets) {
  CupRaceMgr& cup = CupRaceMgr::Instance();
  // Each value is read before its step, so entry n is the multiplier after n steps. The last 10
  // repeats because the fifth step is already held at index 4.
  const int expected[] = {1, 2, 4, 6, 10, 10};
  for (int step = 0; step < 6; ++step) {
    EXPECT_EQ(cup.GetMultiplier(-1), expected[step]) << step;
    cup.StepMultiplier();
  }
  EXPECT_EQ(cup.GetMultiplierIndex(), 4);
  // An index past the end is held to the last entry: 7 reads index 4. This goes through the
  // argument and leaves the stored index alone.
  EXPECT_EQ(cup.GetMultiplier(7), 10);
  // This reads 10 only while the stored index is 4, so it has to run before the reset; held to the
  // first entry instead, -5 would give 1.
  EXPECT_EQ(cup.GetMultiplier(-5), 10) << "a negative index is the stored one";
  cup.ResetMultiplier();
  EXPECT_EQ(cup.GetMultiplier(-1), 1);
}

TEST_F(CupTest, PlacesAndTheirRewardsAndGiftSprites) {
  CupRaceMgr& cup = CupRaceMgr::Instance();
  // GetRankRewards returns an optional, and the next two lines dereference it, so an empty one
  // must stop the test here.
  ASSERT_TRUE(cup.GetRankRewards(1));
  EXPECT_EQ(cup.GetRankRewards(1)->size(), 7u);
  EXPECT_EQ(cup.GetRankRewards(1)->front(), PropConfig(ItemId::Coin, 1000));
  const std::vector<PropConfig> low = {{ItemId::Prop1, 1}, {ItemId::PreProp1, 1}, {ItemId::PreProp2, 1}};
  // Places 4 and 10 are the two ends of the range that shares the low list; 11 and 0 lie just
  // outside the paid places and give no list at all.
  EXPECT_EQ(cup.GetRankRewards(4), low);
  EXPECT_EQ(cup.GetRankRewards(10), low);
  EXPECT_EQ(cup.GetRankRewards(11), std::nullopt);
  EXPECT_EQ(cup.GetRankRewards(0), std::nullopt);
  // The sprite lookup has no empty result, unlike the rewards: place 0 falls to the first place's
  // red and 25 to the green. A caller has to decide from the rewards whether to show a gift.
  EXPECT_EQ(cup.GetRankGiftSprite(0), SpriteNames::UI_ICON_COMMON_GIFT_RED);
  EXPECT_EQ(cup.GetRankGiftSprite(3), SpriteNames::UI_ICON_COMMON_GIFT_BLUE);
  EXPECT_EQ(cup.GetRankGiftSprite(25), SpriteNames::UI_ICON_COMMON_GIFT_GREEN);
}

TEST_F(CupTest, AnExpiredRaceEndsOncePayingThePlayersPlace) {
  Switches({"task_limit_cup_tournament"});
  clock().SetUtcNow(Utc(2024, 1, 15, 9, 0, 0));
  CupRaceMgr& cup = CupRaceMgr::Instance();
  cup.TryStart();
  ASSERT_TRUE(cup.IsRunning());
  // A place needs both the slot's group id and its rows. They are filled after TryStart because
  // starting a race drops the slot's list.
  groups->ids[1] = "cup";
  groups->rows[1] = {Row("a", 90, {}), Row("b", 50, {}), Row("me", 40, {}, true), Row("c", 1, {})};
  // With -1 the manager works out the place itself from the cached rows; the expiry check comes
  // first, so a call during the race changes nothing.
  cup.End(-1);
  EXPECT_TRUE(cup.IsRunning()) << "not expired: nothing, not even analytics";
  EXPECT_TRUE(Tracked().back() != "end_cup_tournament");
  // Raised after the start, so that the 8 in pass_level_count below reflects progress made during
  // the race.
  PDS::SetInt(K::CurLevel, 20);
  // The clock stands exactly on the end time, which already counts as expired.
  clock().SetUtcNow(cup.GetEndTime());
  const int coins = PDS::GetInt(K::Coin);
  // "me" is the third of the four rows, so the race pays the place-3 list, 100 coins, and reports
  // rank 3.
  cup.End(-1);
  EXPECT_FALSE(cup.IsRunning());
  EXPECT_EQ(PDS::GetInt(K::Coin), coins + 100) << "the place-3 list";
  EXPECT_EQ(Param("end_cup_tournament", "rank_num"), 3);
  EXPECT_EQ(Param("end_cup_tournament", "pass_level_count"), 8);
}

TEST_F(CupTest, WithoutAGroupTheRaceEndsWithoutARankFromAnEarlierRace) {
  Switches({"task_limit_cup_tournament"});
  // An earlier race's list is still cached for the slot.
  groups->rows[1] = {Row("me", 40, {}, true)};
  clock().SetUtcNow(Utc(2024, 1, 15, 9, 0, 0));
  CupRaceMgr& cup = CupRaceMgr::Instance();
  cup.TryStart();
  EXPECT_TRUE(groups->rows[1].empty()) << "a new race drops the slot's list";
  // The row is put back after the start dropped it, so the missing group id is the only reason
  // left for a place of 0.
  groups->rows[1] = {Row("me", 40, {}, true)};
  EXPECT_EQ(cup.GetMyRank(), 0) << "no group id: no place";
  clock().SetUtcNow(cup.GetEndTime());
  const int coins = PDS::GetInt(K::Coin);
  // A race without a place still has to end: it pays nothing and reports rank 0, rather than
  // staying open.
  cup.End(-1);
  EXPECT_FALSE(cup.IsRunning());
  EXPECT_EQ(PDS::GetInt(K::Coin), coins);
  EXPECT_EQ(Param("end_cup_tournament", "rank_num"), 0);
}

// Gives each test an assets folder of its own, so the round list holds just what Rounds() writes,
// and availability depends on what Config() loads.
class GraduateTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    // The test's name is part of the path, so two tests of one run never share a folder.
    assets = std::filesystem::temp_directory_path() /
             ("graduate_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(assets / "Resources");
    PackagedResources::SetAssetsDir(assets);
  }
  void TearDown() override {
    // The assets folder is unset before it is deleted, so PackagedResources is not left pointing
    // at a removed path.
    PackagedResources::SetAssetsDir({});
    std::filesystem::remove_all(assets);
    RaceTest::TearDown();
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a manager reads it.
  void Rounds(const std::string& text) { std::ofstream(assets / "Resources" / "graduate_level.txt") << text; }
  // An empty endTime or a negative maxCycle leaves its key out of the section, which is how the
  // cases for missing settings are made.
  void Config(const std::string& endTime, int maxCycle) {
    const std::string version = std::to_string(SDKInterface::GetAppVersionCode());
    nlohmann::json doc;
    if (!endTime.empty()) doc[version]["end_time"] = endTime;
    if (maxCycle >= 0) doc[version]["max_cycle"] = maxCycle;
    GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::graduate_activity_endtime, doc.dump(), true);
  }
  std::filesystem::path assets;
};

TEST_F(GraduateTest, AvailableOnlyPastTheLastLevelWithCyclesLeftBeforeTheCycleEnd) {
  const int last = levels::LevelRepository::GetMaxLevel();
  clock().SetUtcNow(Utc(2024, 4, 20, 12));
  // A cycle is open when the level is above the last one, the cycle count is below max_cycle and
  // the clock is before the cycle's end. An end date means the start of that day, so "2024-4-20"
  // is already over at noon on 20 April.
  struct Case {
    int level, cycle, maxCycle;
    std::string end;
    bool available;
    const char* why;
  } cases[] = {
      {last, 0, 3, "2024-5-1", false, "at the last level"},
      {last + 1, 0, 3, "2024-5-1", true, "one above"},
      {last + 1, 0, -1, "2024-5-1", false, "no max_cycle"},
      {last + 1, 2, 2, "2024-5-1", false, "cycles used up"},
      {last + 1, 1, 3, "2024-5-1", true, "the second cycle ends on 15 May"},
      {last + 1, 0, 3, "2024-4-20", false, "past the first cycle's end"},
      {last + 1, 0, 3, "", true, "no date: 14 days from now"},
  };
  // Level, cycle and config are all set again for each case, so no case depends on the one before
  // it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PDS::SetInt(K::CurLevel, c.level);
    PDS::SetInt(K::GraduateActivityCycle, c.cycle);
    Config(c.end, c.maxCycle);
    EXPECT_EQ(GraduateMgr::Instance().IsAvailable(), c.available);
  }
  // The last case left the end date out, so it is loaded again. Each later cycle adds 14 days:
  // cycle 1 ends on 1 May + 14 days = 15 May.
  Config("2024-5-1", 3);
  PDS::SetInt(K::GraduateActivityCycle, 1);
  EXPECT_EQ(GraduateMgr::Instance().GetCycleEndTime(), Utc(2024, 5, 15));
}

TEST_F(GraduateTest, TheRoundListSkipsBadLinesAndWraps) {
  // Mixed line endings, a non-numeric level and an empty line: "abc,1" and the blank are dropped,
  // leaving 1005, 1006 and 1007 as rounds 0 to 2.
  Rounds("1005,2\r\n1006,3\nabc,1\n1007,1\n\n");
  GraduateMgr& g = GraduateMgr::Instance();
  EXPECT_EQ(g.GetRoundLevelCount(), 3);
  EXPECT_EQ(g.GetRoundLevelKind(0), 2);
  EXPECT_EQ(g.GetRoundLevelKind(1), 0) << "kind 3 is normal";
  EXPECT_EQ(g.GetRoundLevelKind(2), 1);
  EXPECT_EQ(g.GetRoundLevelKind(5), 1) << "index 5 of 3 rounds is round 2";
  // Only indexes past the end wrap. A negative one gives kind 0, the same as a normal level, so
  // HasRoundLevel is what tells the two apart.
  EXPECT_EQ(g.GetRoundLevelKind(-1), 0);
  EXPECT_FALSE(g.HasRoundLevel(-1));
}

TEST_F(GraduateTest, AnEmptyRoundListLogsOnEveryLookup) {
  // No Rounds() call here: the fixture's folder has no list file, which reads as zero rounds. With
  // a count of 0 there is nothing to wrap an index by, so the lookup returns empty and logs.
  GraduateMgr& g = GraduateMgr::Instance();
  EXPECT_EQ(g.GetRoundLevelCount(), 0);
  EXPECT_FALSE(g.GetRoundLevel(0));
  EXPECT_TRUE(Logged("GetRoundLevelFailed, no level"));
}

TEST_F(GraduateTest, AJoinStartsACycleAndFinishPaysThePlace) {
  Config("2024-5-1", 3);
  clock().SetUtcNow(Utc(2024, 4, 20, 12));
  PDS::SetInt(K::CurLevel, levels::LevelRepository::GetMaxLevel() + 1);
  GraduateMgr& g = GraduateMgr::Instance();
  // The join is a task that advances with the frames, so nothing can be checked until a few have
  // run.
  FrameTask::Start(g.JoinTask(), false);
  for (int i = 0; i < 3; ++i) Frame(0.02f);
  ASSERT_TRUE(g.IsRunning());
  ASSERT_EQ(groups->joins.size(), 1u);
  EXPECT_FALSE(groups->joins[0].validate);
  // The window sent with the join is wider than the cycle: it runs from 17 April to 17 June, while
  // the cycle ends on 1 May.
  EXPECT_EQ(groups->joins[0].start, Utc(2024, 4, 17));
  EXPECT_EQ(groups->joins[0].end, Utc(2024, 6, 17));
  // The stored end belongs to cycle 0, although the counter below is already 1. Worked out from
  // the raised counter, it would be 15 May.
  EXPECT_EQ(PDS::GetDateTime(K::GraduateActivityEndTime), Utc(2024, 5, 1));
  EXPECT_EQ(PDS::GetInt(K::RoundCompCnt), 0);
  EXPECT_EQ(PDS::GetInt(K::GraduateActivityCycle), 1);
  groups->rows[0] = {Row("a", 9, {}), Row("b", 8, {}), Row("c", 7, {}), Row("me", 6, {}, true)};
  // -1 looks up the player's own place, fourth in these rows, which earns three of Prop1. An
  // unpaid place gives an item of type None, not an empty optional as in the cup race.
  EXPECT_EQ(g.GetRankReward(-1), PropConfig(ItemId::Prop1, 3));
  EXPECT_EQ(g.GetRankReward(11).Type, ItemId::None);
  const int props = PDS::GetInt(K::Prop1);
  g.Finish(4);
  EXPECT_FALSE(g.IsRunning());
  // -1 marks that no cycle is being played, which differs from the 0 of a cycle just joined.
  EXPECT_EQ(PDS::GetInt(K::RoundCompCnt), -1);
  EXPECT_EQ(PDS::GetInt(K::Prop1), props + 3);
  g.Finish(4);
  EXPECT_EQ(PDS::GetInt(K::Prop1), props + 3) << "an ended cycle pays nothing more";
}

using WinStreakTest = RaceTest;

TEST_F(WinStreakTest, ALossBeforeFiftyEndsTheStreakAndStageRewardsAreByExactStage) {
  WinStreakMgr& w = WinStreakMgr::Instance();
  // The streak is put into its running state by hand: state 1 with an end time still ahead.
  PDS::SetInt(K::WinStreakActivityState, 1);
  PDS::SetDateTime(K::WinStreakActivityEndTime, clock().UtcNow() + std::chrono::hours(24));
  PDS::SetInt(K::WinStreakStage, 7);
  w.OnLevelFail();
  EXPECT_EQ(PDS::GetInt(K::WinStreakStage), 0);
  // The event carries the stage reached before the reset, 7, not the 0 that is stored afterwards.
  EXPECT_EQ(Param("end_win_streak", "rank_num"), 7);
  PDS::SetInt(K::WinStreakStage, 50);
  // The first loss has logged its event; clearing the journal lets the empty check below cover the
  // loss at stage 50 alone.
  AnalyticsJournal::Clear();
  w.OnLevelFail();
  EXPECT_EQ(PDS::GetInt(K::WinStreakStage), 50);
  EXPECT_TRUE(Tracked().empty());
  std::optional<std::vector<PropConfig>> rewards;
  EXPECT_TRUE(w.TryGetStageReward(5, rewards));
  EXPECT_EQ(rewards, (std::vector<PropConfig>{{ItemId::Coin, 30}, {ItemId::PreProp1, 1}, {ItemId::PreProp2, 1}}));
  // Only listed stages pay: 6 does not fall back to the reward of stage 5.
  EXPECT_FALSE(w.TryGetStageReward(6, rewards));
  // Starts at 0 so the -1 below proves that a failed lookup still writes the output.
  int sprite = 0;
  EXPECT_FALSE(w.GetStageEntry(6, sprite));
  EXPECT_EQ(sprite, -1);
  w.TryEnd();
  EXPECT_TRUE(w.IsRunning()) << "stage 50 not claimed, not expired";
  // 25 hours is past the 24-hour end set above, so the streak now ends even with stage 50
  // unclaimed.
  clock().SetUtcNow(clock().UtcNow() + std::chrono::hours(25));
  w.TryEnd();
  EXPECT_FALSE(w.IsRunning());
}

}  // namespace
}  // namespace racetest
