// After a restart of the process every record and counter reads as before: the store file is
// closed, every cache of the player layer is dropped, and the file is opened again.
#include <filesystem>

#include "engine/storage/KeyValueStore.h"
#include "src/player/counters/OnlineTimeTracker.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/src/records/FeatureRecords.h"

using namespace playertest;

namespace {

// Replaces the base class's store with one in a file, so that a test can close it and open it
// again within one process.
class PersistenceTest : public PlayerTest {
 protected:
  // The path is the same on every call, so a second Open finds what the first has written. The
  // records are installed each time because the ports must point at the objects of the current
  // context, not at those a restart has dropped.
  void Open() {
    store = engine::KeyValueStore::Open((std::filesystem::path(harness->dataDir()) / "restart.sqlite").string());
    PDS::UseStore(store.get());
    InstallFeatureRecords();
    UserSegmentCounters::Init();
  }
  void Restart() {
    // Detached before the store is freed, so the static pointer never refers to a closed store.
    PDS::UseStore(nullptr);
    store.reset();  // closes the file
    // Drops the record objects with all they have read. Without this the second snapshot could be
    // answered from memory and would prove nothing about the file.
    GameContext::Current().Clear();
    Open();
  }
  // The file lies in the harness's data folder, so the store is closed before the base class takes
  // its own setup down.
  void TearDown() override {
    PDS::UseStore(nullptr);
    store.reset();
    PlayerTest::TearDown();
  }
  std::unique_ptr<engine::KeyValueStore> store;
};

struct Snapshot {
  std::vector<int> items;
  std::vector<float> timed;
  int chest, starBox, failNormal, variantTry, sumRound, wins, fails;
  bool once, daily, giftClaimed, giftPopped, season, order, cup, treasure, newFrame, challenge;
  std::string fakeName, override_;
  int binding, treasureState, lavaMember, lavaCount, lavaPortrait, newFrames, videoPlays, daily0;
  float revenue;
  int counterToday, counterSum;
  float floatMax, floatSum;
  float gameTime;
  // Compares every member, and the floats exactly. A new member takes part by itself, but it tests
  // nothing until Take fills it, as both snapshots would hold the same zero.
  bool operator==(const Snapshot&) const = default;
};

// Reads through the same calls before and after the restart, so any difference comes from what was
// stored.
Snapshot Take() {
  Snapshot s{};
  // The order matters: Coin comes first, and the test reads it as items[0].
  for (ItemId i : {ItemId::Coin, ItemId::Life, ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3, ItemId::Prop1,
                   ItemId::Prop2, ItemId::Prop3, ItemId::Prop4})
    s.items.push_back(UserDataMgr::GetItemCount(i));
  // No frame is run between the two snapshots, so the remaining times are expected to match
  // exactly.
  for (ItemId i : InfiniteItemTimer::kTimedItems) s.timed.push_back(InfiniteItemTimer::GetRemaining(i));
  s.chest = UserDataMgr::GetNextLevelChestLevel();
  s.starBox = UserDataMgr::GetStarBoxTarget();
  s.failNormal = UserDataMgr::GetLevelFailTimes(LevelKind::Normal);
  s.variantTry = UserDataMgr::GetLevelVariant(LevelKind::Try);
  s.sumRound = UserDataMgr::GetLevelVariantSum(LevelKind::Round);
  s.wins = UserDataMgr::GetGlobalLevelWinTimes(LevelKind::Challenge);
  s.fails = UserDataMgr::GetGlobalLevelFailTimes(LevelKind::Normal);
  s.once = UserDataMgr::IsOnceEventSent("once");
  s.daily = UserDataMgr::IsDailyEventSent("daily");
  s.giftClaimed = UserDataMgr::IsLevelGiftClaimed(4);
  s.giftPopped = UserDataMgr::IsLevelGiftPopped(5);
  s.season = UserDataMgr::IsSeasonRewardClaimed(2, false);
  s.order = UserDataMgr::HasOrderId("GPA.1");
  s.cup = UserDataMgr::HasCupRaceRecord(2026, 3, 10);
  s.treasure = UserDataMgr::HasTeamTreasureRecord(2026, 3, 9);
  s.newFrame = UserDataMgr::IsNewFrame(7);
  s.challenge = UserDataMgr::HasChallengeRecord(2026, 3, 10);
  s.fakeName = UserDataMgr::GetRankFakeName("pid");
  s.override_ = UserDataMgr::GetOnlineParamTestValue("AdStrategy");
  s.binding = PDS::GetInt(K::ChallengeLevel);
  s.treasureState = UserDataMgr::GetTeamTreasureClaimState(1);
  s.lavaMember = UserDataMgr::GetLavaStageMember(2);
  s.lavaCount = LavaRecords::Get().GetLavaShowDataCount();
  // 99 marks a missing entry. It has to differ from -1, which is a real portrait id in the
  // player's own entry.
  s.lavaPortrait = UserDataMgr::GetLavaShowData(0) ? UserDataMgr::GetLavaShowData(0)->PortraitId : 99;
  s.newFrames = UserDataMgr::GetNewFrameCount();
  s.videoPlays = UserDataMgr::GetVideoPlayCount("video_coin");
  s.daily0 = UserDataMgr::GetDailyUsage(DailyUsageKind::UseItem, 0);
  s.revenue = UserDataMgr::GetVideoAdAmount(0);
  // An argument of 1 asks for today alone and -1 for all the days held, so the pair shows whether
  // the split into days survives and not just the total.
  s.counterToday = UserSegmentCounters::IntCounter().Sum("u_lv_times_start_d7", 1);
  s.counterSum = UserSegmentCounters::IntCounter().Sum("u_lv_times_start_d7", -1);
  s.floatMax = UserSegmentCounters::FloatCounter().Max("u_rfm_max", -1);
  s.floatSum = UserSegmentCounters::FloatCounter().Sum("u_rfm_monetary", -1);
  s.gameTime = PDS::GetFloat(K::GameTime);
  return s;
}

TEST_F(PersistenceTest, EveryRecordAndCounterSurvivesARestart) {
  Open();
  UserDataMgr::AddItem(ItemId::Coin, 321, ItemChangeReason::Shop);
  UserDataMgr::AddItem(ItemId::Life, 4, ItemChangeReason::AddLife);
  UserDataMgr::AddItem(ItemId::Prop3, 5, ItemChangeReason::Shop);
  // Leaves 5 - 2 = 3, so the stored count has to be the result of both changes.
  UserDataMgr::AddItem(ItemId::Prop3, -2, ItemChangeReason::UseProp);
  UserDataMgr::AddItem(ItemId::PreProp2, 1, ItemChangeReason::Shop);
  // A timed item, read back through the remaining times and not through the item counts.
  UserDataMgr::AddItem(ItemId::InfinityProp1, 900, ItemChangeReason::Shop);
  PDS::SetInt(K::LvChestClaimLv, 25);
  UserDataMgr::AddStarBoxClaim();
  UserDataMgr::AddLevelFailTimes(LevelKind::Try);
  UserDataMgr::SetLevelVariant(LevelKind::Try, 2);
  UserDataMgr::SetLevelVariantSum(LevelKind::Round, 11);
  UserDataMgr::AddGlobalLevelResult(LevelKind::Challenge, true);
  UserDataMgr::AddGlobalLevelResult(LevelKind::Normal, false);
  UserDataMgr::MarkOnceEventSent("once");
  UserDataMgr::MarkDailyEventSent("daily");
  UserDataMgr::MarkLevelGiftClaimed(4);
  UserDataMgr::MarkLevelGiftPopped(5);
  UserDataMgr::SetSeasonRewardClaimed(2, false);
  UserDataMgr::AddOrderId("GPA.1");
  UserDataMgr::AddCupRaceRecord(2026, 3, 10);
  UserDataMgr::AddTeamTreasureRecord(2026, 3, 9);
  UserDataMgr::AddNewFrame(7);
  UserDataMgr::AddChallengeRecord(2026, 3, 10);
  // The result is dropped. The call is made for the level it binds to the day, which Take reads
  // under ChallengeLevel.
  UserDataMgr::GetChallengeBindingLevel(2026, 3, 10);
  UserDataMgr::AddRankFakeName("pid", "Dora");
  UserDataMgr::SetOnlineParamTestValue("AdStrategy", "{\"Lines\":[]}");
  UserDataMgr::SetTeamTreasureClaimState(1, 2);
  // Assigning through the returned reference changes only the list in memory; the save call after
  // it is what brings the list to the store. Stage 2 then reads 7.
  UserDataMgr::GetLavaStageMembers() = {5, 6, 7};
  UserDataMgr::SaveLavaStageMembers();
  // Builds a fresh list of 12 entries whose first, the player's own, has portrait -1.
  UserDataMgr::ResetLavaShowData();
  UserDataMgr::RecordVideoPlay("video_coin");
  UserDataMgr::RecordVideoPlay("video_coin");
  UserDataMgr::AddVideoAdAmount(0.02f);
  UserSegmentCounters::IntCounter().AddToday("u_lv_times_start_d7", 3);
  // Moves the 3 into yesterday. With the 2 added next, today holds 2 and all the days together 5.
  UserSegmentCounters::IntCounter().ShiftDays(1);
  UserSegmentCounters::IntCounter().AddToday("u_lv_times_start_d7", 2);
  UserSegmentCounters::FloatCounter().AddToday("u_rfm_max", 4.99f);
  // A second, larger value on the same day, so the maximum must read 9.99 and not the first 4.99
  // or their sum.
  UserSegmentCounters::FloatCounter().AddToday("u_rfm_max", 9.99f);
  UserSegmentCounters::FloatCounter().AddToday("u_rfm_monetary", 4.99f);
  OnlineTimeTracker::Instance().Init();
  // The frame has to lie between Init and OnTick, as it provides the time that the tick adds to
  // the game time.
  Frame(2.f);
  OnlineTimeTracker::Instance().OnTick();

  const Snapshot before = Take();
  // These checks make sure that the writes above took effect. Two empty snapshots would also be
  // equal.
  EXPECT_EQ(before.items[0], 321);
  EXPECT_EQ(before.counterSum, 5);
  EXPECT_GT(before.gameTime, 0.f);

  Restart();
  const Snapshot after = Take();
  // This is the check that covers everything, but it cannot say which member differs. Those after
  // it narrow a failure down and compare some members with fixed values, which catches a record
  // that was already wrong before the restart.
  EXPECT_TRUE(before == after);
  EXPECT_EQ(after.items, before.items);
  EXPECT_EQ(after.timed, before.timed);
  EXPECT_EQ(after.lavaCount, 12);
  EXPECT_EQ(after.lavaPortrait, -1);
  EXPECT_EQ(after.videoPlays, 2);
  EXPECT_EQ(after.counterToday, 2);
  EXPECT_FLOAT_EQ(after.floatMax, 9.99f);
  EXPECT_FLOAT_EQ(after.gameTime, before.gameTime);
  EXPECT_EQ(after.fakeName, "Dora");
  EXPECT_EQ(after.override_, "{\"Lines\":[]}");
}

}  // namespace
