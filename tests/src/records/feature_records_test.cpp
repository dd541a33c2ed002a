// The records each feature keeps read a player's existing save as it was stored, both through the
// feature's own record type and through UserDataMgr's operations of the same names.
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/src/records/FeatureRecords.h"

using namespace playertest;

namespace {

class FeatureRecordsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The records are looked up in the current GameContext, so the ports are filled after the base
    // class has done its setup. Without them the UserDataMgr calls in these tests would not reach
    // the features' records.
    InstallFeatureRecords();
  }
};

TEST_F(FeatureRecordsTest, AnExistingSaveReadsTheSameThroughTheFeaturesAndUserDataMgr) {
  // The store as a save written before the records moved holds it.
  PDS::SetString(K::LavaActivityStageMember, "100,58,54,37");
  // The first entry is the player's own, with -1 for both ids, and the others follow by index.
  PDS::SetString(K::LavaActivityShowData, R"({"List":[{"PortraitId":-1,"FrameId":-1},{"PortraitId":9,"FrameId":4}]})");
  // Months and days are stored without leading zeros. A lookup has to build its text in the same
  // way, or 2024-3-7 would not be found.
  PDS::SetString(K::CupRaceTimeRecord, "2024-3-7,2024-3-14");
  PDS::SetString(K::WinStreakTimeRecord, "2025-12-1");
  PDS::SetString(K::WinStreakClaimRecord, "1,4");
  PDS::SetString(K::TeamTreasureRecord, "2026-1-5");
  // The position is the chest and the number its state, so chest 1 is in state 2.
  PDS::SetString(K::TeamTreasureClaimState, "0,2,1");
  // One number for each stage, made of two flags: 2 is the paid reward, asked for with false, and
  // 1 the reward asked for with true. Stage 0 at 3 has both, stage 1 at 1 lacks the paid one and
  // stage 2 at 2 has only that.
  PDS::SetString(K::SeasonClaimState, "3,1,2");
  // A flat list in which each placement is followed by its number of plays.
  PDS::SetString(K::VideoPlayTimesRecord, "v_get_life,2,v_box_again,5");
  PDS::SetString(K::InterstitialAdAmountRecord, "0.5,0.25");
  PDS::SetString(K::VideoAdAmountRecord, "1.5");
  const std::pair<K, int> counts[] = {{K::CupCnt, 41},
                                      {K::CupMultipleIndex, 2},
                                      {K::SkyRaceCnt, 7},
                                      {K::SpaceMissionCnt, 5},
                                      {K::WinStreakStage, 3},
                                      {K::TotalBattleCnt, 120},
                                      {K::TotalTeamTreasureCnt, 66},
                                      {K::LavaActivityStage, 4}};
  for (const auto& [key, value] : counts) PDS::SetInt(key, value);
  // The shown values are taken from the stored counts at this moment, so the call has to follow
  // the writes above for the shown rows below to match them.
  UserDataMgr::CaptureShownProgress();

  // UserDataMgr's operations reach the very records the features keep.
  auto& lava = LavaRecords::Get();
  auto& races = RaceRecords::Get();
  auto& teams = TeamRecords::Get();
  // These checks compare addresses. Both sides must return the same object, because equal copies
  // would drift apart at the first change.
  EXPECT_EQ(&UserDataMgr::GetLavaStageMembers(), &lava.GetLavaStageMembers());
  EXPECT_EQ(&UserDataMgr::shownCupCnt(), &races.shownCupCnt());
  EXPECT_EQ(&UserDataMgr::shownTotalBattleCnt(), &teams.shownTotalBattleCnt());
  EXPECT_EQ(lava.GetLavaShowDataCount(), 2);

  // The reader is a plain function pointer, so its lambda can capture nothing and every result has
  // to become an int. The revenues 0.25 and 1.5 are exact in binary, so the cast to cents loses
  // nothing.
  struct Row {
    const char* what;
    int (*read)();
    int expected;
  } rows[] = {
      {"lava members at stage 3", [] { return UserDataMgr::GetLavaStageMember(3); }, 37},
      {"lava members past the list", [] { return UserDataMgr::GetLavaStageMember(4); }, 0},
      {"the player's show record", [] { return UserDataMgr::GetLavaShowData(0)->FrameId; }, -1},
      {"another player's portrait", [] { return UserDataMgr::GetLavaShowData(1)->PortraitId; }, 9},
      {"shown lava stage", [] { return UserDataMgr::shownLavaStage(); }, 4},
      {"a cup race day", [] { return int(UserDataMgr::HasCupRaceRecord(2024, 3, 14)); }, 1},
      {"a day without a cup race", [] { return int(UserDataMgr::HasCupRaceRecord(2024, 3, 1)); }, 0},
      {"a win streak day", [] { return int(UserDataMgr::HasWinStreakTimeRecord(2025, 12, 1)); }, 1},
      {"a claimed win streak stage", [] { return int(UserDataMgr::IsWinStreakStageClaimed(4)); }, 1},
      {"an unclaimed win streak stage", [] { return int(UserDataMgr::IsWinStreakStageClaimed(2)); }, 0},
      {"shown cups", [] { return UserDataMgr::shownCupCnt(); }, 41},
      {"shown cup multiplier", [] { return UserDataMgr::shownCupMultipleIndex(); }, 2},
      {"shown sky race", [] { return UserDataMgr::shownSkyRaceCnt(); }, 7},
      {"shown space mission", [] { return UserDataMgr::shownSpaceMissionCnt(); }, 5},
      {"shown win streak", [] { return UserDataMgr::shownWinStreakStage(); }, 3},
      {"a team treasure day", [] { return int(UserDataMgr::HasTeamTreasureRecord(2026, 1, 5)); }, 1},
      {"chest 1's state", [] { return UserDataMgr::GetTeamTreasureClaimState(1); }, 2},
      {"any chest claimed", [] { return int(UserDataMgr::HasClaimedAnyTeamTreasure()); }, 1},
      {"shown battles", [] { return UserDataMgr::shownTotalBattleCnt(); }, 120},
      {"shown treasures", [] { return UserDataMgr::shownTotalTeamTreasureCnt(); }, 66},
      {"stage 0's paid season reward", [] { return int(UserDataMgr::IsSeasonRewardClaimed(0, false)); }, 1},
      {"stage 1's paid season reward", [] { return int(UserDataMgr::IsSeasonRewardClaimed(1, false)); }, 0},
      {"stage 2's paid season reward", [] { return int(UserDataMgr::IsSeasonRewardClaimed(2, false)); }, 1},
      {"a placement's video plays", [] { return UserDataMgr::GetVideoPlayCount("v_box_again"); }, 5},
      {"an unplayed placement", [] { return UserDataMgr::GetVideoPlayCount("v_turn_table"); }, 0},
      {"the second interstitial's revenue, in cents", [] { return int(UserDataMgr::GetInterstitialAdAmount(1) * 100); }, 25},
      {"the first video's revenue, in cents", [] { return int(UserDataMgr::GetVideoAdAmount(0) * 100); }, 150},
  };
  for (const Row& r : rows) EXPECT_EQ(r.read(), r.expected) << r.what;

  // A change through either side writes the stored form the save already used.
  UserDataMgr::AddCupRaceRecord(2024, 3, 21);
  // The same day is added again through the other side and stored only once, which shows that the
  // second call sees what the first has written.
  races.AddCupRaceRecord(2024, 3, 21);
  EXPECT_EQ(PDS::GetString(K::CupRaceTimeRecord), "2024-3-7,2024-3-14,2024-3-21");
  // Chest 4 lies beyond the three stored states, so the list is filled up with 0 for chest 3
  // before the new state is added.
  teams.SetTeamTreasureClaimState(4, 1);
  EXPECT_EQ(PDS::GetString(K::TeamTreasureClaimState), "0,2,1,0,1");
  // Stage 1 goes from 1 to 3: the paid flag 2 is added and the flag already there is kept.
  UserDataMgr::SetSeasonRewardClaimed(1, false);
  EXPECT_EQ(PDS::GetString(K::SeasonClaimState), "3,3,2");
  // The count of the existing entry rises from 2 to 3 in place; the order of the placements and
  // the other count stay as they were.
  AdRecords::Get().RecordVideoPlay("v_get_life");
  EXPECT_EQ(PDS::GetString(K::VideoPlayTimesRecord), "v_get_life,3,v_box_again,5");
}

TEST_F(FeatureRecordsTest, DeleteAllForgetsTheFeaturesRecordsAndShownValues) {
  PDS::SetString(K::LavaActivityStageMember, "100,80");
  PDS::SetString(K::WinStreakClaimRecord, "2");
  PDS::SetString(K::TeamTreasureClaimState, "1");
  PDS::SetString(K::SeasonClaimState, "1");
  PDS::SetInt(K::CupCnt, 9);
  UserDataMgr::CaptureShownProgress();
  // Reading every value first does two things. It proves that the save was understood, without
  // which the zeros below would mean nothing, and it makes the records hold their values in
  // memory, so the delete must clear those as well as the store.
  ASSERT_EQ(UserDataMgr::GetLavaStageMember(1), 80);
  ASSERT_TRUE(UserDataMgr::IsWinStreakStageClaimed(2));
  ASSERT_EQ(UserDataMgr::GetTeamTreasureClaimState(0), 1);
  // State 1 is the flag of the reward asked for with true; the paid reward would need 2.
  ASSERT_TRUE(UserDataMgr::IsSeasonRewardClaimed(0, true));
  ASSERT_EQ(UserDataMgr::shownCupCnt(), 9);
  UserDataMgr::DeleteAll();
  EXPECT_EQ(UserDataMgr::GetLavaStageMember(1), 0);
  EXPECT_FALSE(UserDataMgr::IsWinStreakStageClaimed(2));
  EXPECT_EQ(UserDataMgr::GetTeamTreasureClaimState(0), 0);
  EXPECT_FALSE(UserDataMgr::IsSeasonRewardClaimed(0, true));
  EXPECT_EQ(UserDataMgr::shownCupCnt(), 0);
  // A change after the delete starts from an empty list.
  UserDataMgr::SetTeamTreasureClaimState(1, 2);
  // Chest 0 is back at 0. Had the old list "1" survived in memory, the stored text would be "1,2".
  EXPECT_EQ(PDS::GetString(K::TeamTreasureClaimState), "0,2");
}

}  // namespace
