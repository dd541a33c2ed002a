/*
 * Drives the endless treasure manager against a hand-set clock and the player data store, with no
 * view open. A Tick opens a run when none is open and its switch is on, and closes it once the
 * stored end time is reached. The run's type, stage and end time live in the store, where the
 * tests read them back. Offers go out through GrantOffer or RestorePaidOffer, and both move the
 * same stage on, so an offer granted by one is refused by the other.
 */
#include "src/core/ids/event/OnRefreshEndlessTreasure.h"
#include "src/core/ids/view/EndlessTreasure.h"
#include "src/core/ids/view/EndlessTreasure2.h"
#include "src/events/progress/EndlessTreasureMgr.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "tests/src/events/EventsTestSupport.h"

using namespace eventstest;
using namespace std::chrono;

namespace {

// The fixture's local clock runs 2 hours ahead of UTC.
class EndlessTreasureTest : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    Switches({"store_node_endless_treausre"});
  }
  static EndlessTreasureMgr& Mgr() { return EndlessTreasureMgr::Instance(); }
  // Turns the wanted local time into the UTC the clock holds: local 16 March 00:00 is set as 15
  // March 22:00 UTC. Without the shift the Monday boundary would be tested two hours off.
  void AtLocal(engine::DateTime local) { clock().SetUtcNow(local - hours(2)); }
  // A local date-time, written as UTC fields.
  static engine::DateTime Local(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) { return Utc(y, m, d, h, mi, s); }
};

TEST_F(EndlessTreasureTest, TheChainsHoldTheirOffersInOrder) {
  const auto& c0 = EndlessTreasureConfig::OfferChain0();
  const auto& c1 = EndlessTreasureConfig::OfferChain1();
  // The sizes are asserted, not just expected, because the loops below index up to 32 and 17.
  ASSERT_EQ(c0.size(), 33u);
  ASSERT_EQ(c1.size(), 18u);
  std::vector<int> paid0, paid1;
  for (int i = 0; i < 33; ++i)
    if (c0[i].Product != IapProductId::None) paid0.push_back(i);
  for (int i = 0; i < 18; ++i)
    if (c1[i].Product != IapProductId::None) paid1.push_back(i);
  EXPECT_EQ(paid0, (std::vector<int>{3, 9, 15, 21, 27}));
  EXPECT_EQ(paid1, (std::vector<int>{3, 6, 9, 12, 15}));
  // The k-th paid offers of both chains carry the same awards although they stand at different
  // places: c0[9] pairs with c1[6], and c0[27] with c1[15].
  for (int k = 0; k < 5; ++k) EXPECT_EQ(c0[paid0[k]].Awards, c1[paid1[k]].Awards) << k;
  EXPECT_EQ(c0[9].Awards.size(), 6u);
  EXPECT_EQ(c1[17].Awards.back(), PropConfig(ItemId::InfinityLife, 7200));
  EXPECT_EQ(c1[14].Awards.size(), 6u);
}

// Weeks count from the year's first Monday: 11 March 2026 lies in week 10, even, so type 0, and 16
// March opens week 11, odd, so type 1. The days before the first Monday are week 0, which keeps
// the parity of week 52 over this New Year.
TEST_F(EndlessTreasureTest, ARunGoesFromItsMondayToTheNextAndTheWeekParityPicksTheChain) {
  struct Case {
    const char* name;
    engine::DateTime at, end;
    int type;
  };
  const Case cases[] = {
      {"Wednesday", Local(2026, 3, 11, 10), Local(2026, 3, 16), 0},
      {"Sunday night", Local(2026, 3, 15, 23, 59), Local(2026, 3, 16), 0},
      {"Monday midnight", Local(2026, 3, 16), Local(2026, 3, 23), 1},
      {"week 52", Local(2026, 12, 31, 12), Local(2027, 1, 4), 0},
      {"week 0 of the next year, the same week", Local(2027, 1, 2, 12), Local(2027, 1, 4), 0},
      {"week 1", Local(2027, 1, 4, 8), Local(2027, 1, 11), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the run left by the case before, so that this Tick starts a new one and computes its
    // end and type afresh.
    PDS::SetInt(K::EndLessTreasureState, 0);
    AtLocal(c.at);
    Mgr().Tick();
    ASSERT_TRUE(Mgr().IsRunning());
    EXPECT_EQ(PDS::GetDateTime(K::EndlessTreasureEndTime), c.end);
    EXPECT_EQ(PDS::GetInt(K::EndlessTreasureType), c.type);
    // The count and the view follow the type just stored, so they are read after the Tick.
    EXPECT_EQ(EndlessTreasureConfig::GetOfferCount(), c.type == 0 ? 33 : 18);
    EXPECT_EQ(EndlessTreasureConfig::GetViewId(), c.type == 0 ? ViewIds::EndlessTreasure2 : ViewIds::EndlessTreasure);
  }
}

TEST_F(EndlessTreasureTest, TheRunOverNewYearEndsOnItsMondayAndTheNextStartsASecondLater) {
  // Count hands back a reference that goes on counting, so the same variable is compared again
  // after later steps.
  int& refreshed = Count(GameEventIds::OnRefreshEndlessTreasure);
  AtLocal(Local(2026, 12, 30, 9));
  Mgr().Tick();
  EXPECT_EQ(Tracked("endless_treasure", "collect_level"), std::vector<int64_t>{0});
  ASSERT_TRUE(Mgr().GrantOffer(0));
  PDS::SetBool(K::HasPopEndless, true);
  // One refresh came from the start of the run and one from the grant.
  EXPECT_EQ(refreshed, 2);

  AtLocal(Local(2027, 1, 3, 23, 59, 59));
  Mgr().Tick();
  EXPECT_TRUE(Mgr().IsRunning());
  AtLocal(Local(2027, 1, 4));  // the app was closed over the boundary
  // At the exact end time the Tick closes the run and starts no other in the same call.
  Mgr().Tick();
  EXPECT_FALSE(Mgr().IsRunning());
  EXPECT_EQ(refreshed, 3);
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 1);  // kept until the next start

  AtLocal(Local(2027, 1, 4, 0, 0, 1));
  Mgr().Tick();
  EXPECT_TRUE(Mgr().IsRunning());
  EXPECT_EQ(refreshed, 4);
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 0);
  // The start clears the popup flag along with the stage, so the new run does not inherit the true
  // set above.
  EXPECT_FALSE(PDS::GetBool(K::HasPopEndless));
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureType), 1);
  EXPECT_EQ(PDS::GetDateTime(K::EndlessTreasureEndTime), Local(2027, 1, 11));

  // Without the switch no run starts; an open one runs to its end.
  Switches({});
  AtLocal(Local(2027, 1, 10));
  Mgr().Tick();
  EXPECT_TRUE(Mgr().IsRunning());
  AtLocal(Local(2027, 1, 11));
  Mgr().Tick();
  // The first Tick closes the run at its end; this one finds none open and, with the switch off,
  // starts none.
  Mgr().Tick();
  EXPECT_FALSE(Mgr().IsRunning());
}

TEST_F(EndlessTreasureTest, OffersAreGrantedInOrderAndEachOnce) {
  AtLocal(Local(2026, 3, 11, 10));
  Mgr().Tick();
  ASSERT_EQ(PDS::GetInt(K::EndlessTreasureType), 0);
  // An offer is granted when its index equals the stage. At stage 0, offer 1 is refused and the
  // stage stays put.
  EXPECT_FALSE(Mgr().GrantOffer(1));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 0);
  EXPECT_TRUE(Mgr().GrantOffer(0));
  EXPECT_FALSE(Mgr().GrantOffer(0));
  EXPECT_TRUE(Mgr().GrantOffer(1));
  EXPECT_TRUE(Mgr().GrantOffer(2));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 100);
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 3);

  // The paid offer: a restored order of another product gives nothing; its own is granted once,
  // whether the view granted it after the purchase or the restore does.
  EXPECT_TRUE(Mgr().RestorePaidOffer(IapProductId::BuyCoin1).empty());
  // The return value is the list of awards granted by the call, so an empty list means that
  // nothing was given.
  const std::vector<PropConfig> first = Mgr().RestorePaidOffer(IapProductId::EndlessTreasure1);
  EXPECT_EQ(first, EndlessTreasureConfig::OfferChain0()[3].Awards);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 3100);
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 4);
  // The stage is now 4, a free offer, so the product no longer matches the current one and the
  // same order cannot pay twice.
  EXPECT_TRUE(Mgr().RestorePaidOffer(IapProductId::EndlessTreasure1).empty());
  EXPECT_FALSE(Mgr().GrantOffer(3));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 3100);

  for (int i = 4; i < 9; ++i) ASSERT_TRUE(Mgr().GrantOffer(i));
  ASSERT_TRUE(Mgr().GrantOffer(9));  // the view, after the purchase of EndlessTreasure2
  EXPECT_TRUE(Mgr().RestorePaidOffer(IapProductId::EndlessTreasure2).empty());
  // Offers 4 to 9 added 4200 coins to the 3100; the refused restore added none.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 7300);

  // Timed awards are booked although AddItem answers false for them.
  for (int i = 10; i < 18; ++i) ASSERT_TRUE(i == 15 ? Mgr().RestorePaidOffer(IapProductId::EndlessTreasure3).size() == 3
                                                    : Mgr().GrantOffer(i));
  // Nothing here moves the clock after the first Tick, so the total needs no allowance for time
  // passed.
  EXPECT_FLOAT_EQ(InfiniteItemTimer::GetRemaining(ItemId::InfinityLife), 1800.f);
}

}  // namespace
