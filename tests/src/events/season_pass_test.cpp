/*
 * Checks the season pass rules on stored state alone, with no view open: the stage table, the end
 * date, the start, ticket booking, the stage bar and the list paid out at the end. A case writes
 * the season's keys into the player store and the claim flags into SeasonRecords, calls
 * SeasonPassMgr, then reads back the store, the tracked match_pass values and the count of refresh
 * events. The manager takes its state from these keys, so a case can jump straight to stage 31
 * without playing up to it. Steps within a case build on each other: the season must be running
 * before it can end, and claims stay set until they are reset.
 */
#include "src/core/ids/event/OnRefreshSeason.h"
#include "src/events/progress/SeasonPassMgr.h"
#include "tests/src/events/EventsTestSupport.h"
#include "src/events/progress/SeasonRecords.h"

using namespace eventstest;
using namespace std::chrono;

namespace {

class SeasonPassTest : public EventsTest {
 protected:
  // The switch row comes after the base set-up and is what lets TryStart start a season; the start
  // case takes it away first to show the refusal.
  void SetUp() override {
    EventsTest::SetUp();
    Switches({"store_node_buy_pass"});
  }
  static SeasonPassMgr& Season() { return SeasonPassMgr::Instance(); }
  // The collect_level values of the tracked match_pass events, in the order they were sent.
  static std::vector<int64_t> MatchPass() { return Tracked("match_pass", "collect_level"); }
  // Marks the free and paid awards of stages 0 to reached - 1 as claimed, except the (stage, free)
  // pairs in `open`. It sets flags and clears none, so a pair in `open` that was claimed earlier
  // stays claimed; call ResetSeasonClaims first when that matters.
  static void ClaimAllBut(int reached, std::vector<std::pair<int, bool>> open) {
    for (int i = 0; i < reached; ++i)
      for (bool free : {true, false})
        if (std::find(open.begin(), open.end(), std::make_pair(i, free)) == open.end()) SeasonRecords::Get().SetSeasonRewardClaimed(i, free);
  }
};

TEST_F(SeasonPassTest, TheTableHas31StagesOf126TicketsWithBoxesEveryFifthStage) {
  const auto& rows = Season().Stages().Rows;
  ASSERT_EQ(rows.size(), 31u);
  int total = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    total += rows[i].Threshold;
    // Stage 0 has to be excluded by hand because 0 % 5 is 0 too; the boxes are then stages 5, 10,
    // 15, 20, 25 and 30.
    const bool box = i > 0 && i % 5 == 0;
    EXPECT_EQ(rows[i].FreeAward.Kind == SeasonAwardKind::Box, box) << i;
    if (box) { EXPECT_EQ(rows[i].FreeAward.BoxId, 1) << i; }
  }
  EXPECT_EQ(total, 126);
  // Stage 0's paid side is the privilege itself and carries no items, so a claim there has nothing
  // to add to the inventory.
  EXPECT_EQ(rows[0].PaidAward.Kind, SeasonAwardKind::Privilege);
  EXPECT_TRUE(rows[0].PaidAward.GetAwards().empty());
  EXPECT_EQ(rows[30].PaidAward.BoxId, 6);
  EXPECT_EQ(rows[30].PaidAward.GetAwards().back(), PropConfig(ItemId::Prop1, 5));
  // GetAwards also works for a plain prop: it comes back as a list of one, with the timed item's
  // amount in seconds (1800 is 30 minutes).
  EXPECT_EQ(rows[17].PaidAward.GetAwards(), std::vector<PropConfig>{PropConfig(ItemId::InfinityPreProp2, 1800)});
}

TEST_F(SeasonPassTest, TheSeasonEndsAtEightUtcOnTheFirstOfTheNextMonthAfterShiftingByEightHours) {
  // The month is taken from the start time less eight hours. 1 March 07:00 becomes 28 February
  // 23:00, so the season ends on 1 March at 08:00, an hour later; 09:00 becomes 1 March 01:00 and
  // runs to 1 April. The December case checks that the year rolls over.
  const std::pair<engine::DateTime, engine::DateTime> cases[] = {
      {Utc(2026, 3, 1, 7), Utc(2026, 3, 1, 8)},
      {Utc(2026, 3, 1, 9), Utc(2026, 4, 1, 8)},
      {Utc(2026, 12, 31, 23), Utc(2027, 1, 1, 8)},
      {Utc(2026, 2, 28, 12), Utc(2026, 3, 1, 8)},
  };
  for (const auto& [start, end] : cases) EXPECT_EQ(SeasonPassMgr::ComputeEndTime(start), end);
}

TEST_F(SeasonPassTest, TryStartNeedsItsStrategyRowAndResetsTheSeason) {
  Switches({});
  Season().TryStart();
  EXPECT_FALSE(Season().IsRunning());
  EXPECT_TRUE(MatchPass().empty());

  Switches({"store_node_buy_pass"});
  // Leftovers of an earlier season: the start must clear the bank, the pass and the claims, but
  // keep SeasonOldUser.
  PDS::SetInt(K::SeasonCollectExtra, 40);
  PDS::SetBool(K::SeasonPassState, true);
  PDS::SetBool(K::SeasonOldUser, true);
  SeasonRecords::Get().SetSeasonRewardClaimed(2, true);
  // Count hands out a reference, so `refreshed` follows later events without being read again.
  int& refreshed = Count(GameEventIds::OnRefreshSeason);
  Season().TryStart();
  EXPECT_TRUE(Season().IsRunning());
  EXPECT_TRUE(Season().HasTimeLeft());
  EXPECT_EQ(PDS::GetInt(K::SeasonStage), 1);
  EXPECT_EQ(PDS::GetInt(K::SeasonShowStage), 1);
  EXPECT_EQ(PDS::GetInt(K::SeasonCollectExtra), 0);
  EXPECT_FALSE(PDS::GetBool(K::SeasonPassState));
  EXPECT_TRUE(PDS::GetBool(K::SeasonOldUser));
  EXPECT_FALSE(SeasonRecords::Get().IsSeasonRewardClaimed(2, true));
  // Follows from the fixture's clock standing within the season that ends on 1 April at 08:00.
  EXPECT_EQ(PDS::GetDateTime(K::SeasonEndTime), Utc(2026, 4, 1, 8));
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(MatchPass(), std::vector<int64_t>{0});
  // A fresh season: stage 0's free award waits, with or without the pass (the purchase claims its paid one).
  EXPECT_EQ(Season().GetUnclaimedAwardCount(), 1);
  PDS::SetBool(K::SeasonPassState, true);
  SeasonRecords::Get().SetSeasonRewardClaimed(0, false);
  EXPECT_EQ(Season().GetUnclaimedAwardCount(), 1);

  Season().TryStart();  // running: nothing
  EXPECT_EQ(refreshed, 1);
}

TEST_F(SeasonPassTest, BookingTickets) {
  struct Case {
    const char* name;
    int state, stage, collected, extra, tickets;
    // Stage is the one being filled, so 31 means that rows 0 to 30 are all complete and further
    // tickets go to the bank.
    int wantStage, wantCollected, wantExtra;
    // A completed stage reports its number. Once the last stage is done, 100 plus the whole tens
    // in the bank is reported as well: 12 gives 101 and 42 gives 104. In the fifth case the stage
    // has 12 + 15 = 27 tickets, needs 15, and leaves 12 for the bank.
    std::vector<int64_t> events;
  };
  const Case cases[] = {
      {"fresh season, 5 tickets: stages 1-4, one into stage 5", 1, 1, 0, 0, 5, 5, 1, 0, {1, 2, 3, 4}},
      {"within a stage", 1, 5, 1, 0, 1, 5, 2, 0, {}},
      {"across several stages", 1, 9, 1, 0, 9, 12, 1, 0, {9, 10, 11}},
      {"the last stage, the rest into the bank", 1, 30, 12, 0, 15, 31, 0, 12, {30, 101}},
      {"after the last stage", 1, 31, 0, 38, 4, 31, 0, 42, {104}},
      {"nothing after the last stage still reports the bank", 1, 31, 0, 12, 0, 31, 0, 12, {101}},
      {"nothing below the last stage", 1, 7, 1, 0, 0, 7, 1, 0, {}},
      {"no season", 0, 3, 0, 0, 5, 3, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the events of the earlier cases would be compared too.
    AnalyticsJournal::Clear();
    PDS::SetInt(K::SeasonState, c.state);
    PDS::SetInt(K::SeasonStage, c.stage);
    PDS::SetInt(K::SeasonCollect, c.collected);
    PDS::SetInt(K::SeasonCollectExtra, c.extra);
    Season().AddCollect(c.tickets);
    EXPECT_EQ(PDS::GetInt(K::SeasonStage), c.wantStage);
    EXPECT_EQ(PDS::GetInt(K::SeasonCollect), c.wantCollected);
    EXPECT_EQ(PDS::GetInt(K::SeasonCollectExtra), c.wantExtra);
    EXPECT_EQ(MatchPass(), c.events);
  }
}

TEST_F(SeasonPassTest, TheStageBarIsFullWhileTheViewHasSomethingNewToShow) {
  PDS::SetInt(K::SeasonState, 1);
  PDS::SetInt(K::SeasonStage, 6);
  PDS::SetInt(K::SeasonShowStage, 6);
  PDS::SetInt(K::SeasonCollect, 1);
  EXPECT_FLOAT_EQ(Season().GetStageProgress(), 0.5f);  // stage 6 needs 2
  // The shown stage is now behind the real one, so the bar is full although nothing is collected
  // in stage 6.
  PDS::SetInt(K::SeasonShowStage, 5);
  PDS::SetInt(K::SeasonCollect, 0);
  EXPECT_FLOAT_EQ(Season().GetStageProgress(), 1.f);
  PDS::SetInt(K::SeasonStage, 31);
  PDS::SetInt(K::SeasonShowStage, 31);
  PDS::SetInt(K::SeasonCollectExtra, 23);
  // The bank fills in tens: 23 holds two and the shown 12 holds one, so one is pending and the bar
  // is full. With 20 shown both hold two, nothing is pending, and the bar shows the remainder, 3
  // of 10.
  PDS::SetInt(K::SeasonShowExtraCollect, 12);
  EXPECT_FLOAT_EQ(Season().GetStageProgress(), 1.f);
  EXPECT_EQ(Season().GetPendingBankCount(), 1);
  PDS::SetInt(K::SeasonShowExtraCollect, 20);
  EXPECT_FLOAT_EQ(Season().GetStageProgress(), 0.3f);
  EXPECT_EQ(Season().GetPendingBankCount(), 0);
}

TEST_F(SeasonPassTest, TheEndListMergesTheUnclaimedAwardsAndTheBankSortedByItem) {
  PDS::SetInt(K::SeasonState, 1);
  // One second before the end the call returns no list and leaves the season running; the clock
  // then moves exactly onto the end time, which already counts as ended.
  PDS::SetDateTime(K::SeasonEndTime, clock().UtcNow() + seconds(1));
  EXPECT_FALSE(Season().EndAndCollectAwards().has_value());
  EXPECT_TRUE(Season().IsRunning());

  clock().SetUtcNow(clock().UtcNow() + seconds(1));
  // With the pass: stage 3's free and stage 1's paid timed lives are left, and a full bank.
  PDS::SetInt(K::SeasonStage, 4);
  PDS::SetBool(K::SeasonPassState, true);
  PDS::SetInt(K::SeasonCollectExtra, 105);
  // Stage 4 is still being filled, so stages 0 to 3 are the reached ones.
  ClaimAllBut(4, {{3, true}, {1, false}});
  int& refreshed = Count(GameEventIds::OnRefreshSeason);
  std::optional<std::vector<PropConfig>> list = Season().EndAndCollectAwards();
  ASSERT_TRUE(list.has_value());
  // Equal items are added up: 600 s of lives from stage 3 and 900 s from stage 1 make 1500. The
  // bank of 105 pays ten tens at 500 coins, 5000.
  EXPECT_EQ(*list, (std::vector<PropConfig>{{ItemId::Coin, 5000}, {ItemId::InfinityLife, 1500}}));
  EXPECT_FALSE(Season().IsRunning());
  EXPECT_EQ(refreshed, 1);
  // The end of the season reports 999.
  EXPECT_EQ(MatchPass().back(), 999);
  EXPECT_EQ(PDS::GetInt(K::SeasonStage), 4);  // kept until the next start

  // Without the pass: the free awards only, no bank.
  PDS::SetInt(K::SeasonState, 1);
  PDS::SetBool(K::SeasonPassState, false);
  // The claims set above would otherwise hide the free awards. The bank still holds 105 here, yet
  // no coins are listed without the pass.
  SeasonRecords::Get().ResetSeasonClaims();
  list = Season().EndAndCollectAwards();
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(*list, (std::vector<PropConfig>{
                       {ItemId::PreProp1, 1}, {ItemId::PreProp2, 1}, {ItemId::PreProp3, 1}, {ItemId::InfinityLife, 600}}));

  // A bank of 7 with the pass and every award claimed: one entry of 0 coins.
  PDS::SetInt(K::SeasonState, 1);
  PDS::SetBool(K::SeasonPassState, true);
  // 7 is less than one full ten, so the bank is worth nothing, but its entry stays in the list.
  PDS::SetInt(K::SeasonCollectExtra, 7);
  ClaimAllBut(4, {});
  EXPECT_EQ(*Season().EndAndCollectAwards(), (std::vector<PropConfig>{{ItemId::Coin, 0}}));
}

}  // namespace
