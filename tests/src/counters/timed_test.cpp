/*
 * Checks what runs down with time: life recovery, timed items, privileges and the ticker that
 * drives the activities. The item timer keeps its last update time in the stored data, and each
 * step applies the wall-clock seconds since then, so tests fake time offline by moving that stored
 * time back. Privileges instead compare a stored UTC end with the clock. Steps need more than a
 * second of engine time between them, so the tests run frames before they tick.
 */
#include "src/player/counters/ActivityTicker.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "src/player/timed/PrivilegeRegistry.h"
#include "tests/src/items/PlayerTestSupport.h"

using namespace playertest;
using namespace std::chrono;

namespace {

class TimedTest : public PlayerTest {
 protected:
  // One step of the timer with `offline` seconds since its last step on the wall clock.
  void StepAfter(seconds offline) {
    // Gets past the one-second limit. The frame also moves the wall clock, so the last update is
    // set after it and the step sees exactly `offline` seconds.
    Frame(1.5f);
    PDS::SetDateTime(K::LifeMgrLastUpdate, clock().Now() - offline);
    InfiniteItemTimer::Instance().OnTick();
  }
};

TEST_F(TimedTest, LifeRecovery) {
  // A life takes 1800 s and recovery stops at 5 lives; a timer of -1 means stopped. With 3 lives
  // and 3700 s offline, two periods use 3600 s and fill the lives. The remaining 100 s are dropped
  // and the timer reads a full 1800.
  struct {
    const char* what;
    int lives;
    float timer;
    int offline;
    int livesAfter;
    float timerAfter;
  } cases[] = {
      {"one life, then full", 4, 100.f, 100, 5, 1800.f},
      {"stops at the maximum", 3, 1800.f, 3700, 5, 1800.f},
      {"part of a period", 2, 1800.f, 600, 2, 1200.f},
      {"timer starts when below the maximum", 2, -1.f, 0, 2, 1800.f},
      {"full lives stop the timer", 5, 1200.f, 5000, 5, -1.f},
      {"full lives and -1: nothing", 5, -1.f, 5000, 5, -1.f},
      {"days offline", 0, 1800.f, 3 * 86400, 5, 1800.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PDS::SetInt(K::Life, c.lives);
    PDS::SetFloat(K::LifeRecoverTime, c.timer);
    StepAfter(seconds(c.offline));
    EXPECT_EQ(PDS::GetInt(K::Life), c.livesAfter);
    EXPECT_FLOAT_EQ(InfiniteItemTimer::GetLifeRecoverTime(), c.timerAfter);
  }
  // After the case that filled the lives, the next step stops the timer.
  StepAfter(seconds(1));
  // The step that fills the lives leaves the timer at 1800; only a step that starts with full
  // lives sets it to -1.
  EXPECT_FLOAT_EQ(InfiniteItemTimer::GetLifeRecoverTime(), -1.f);
  // Recovered lives go through the inventory with their reason.
  PDS::SetInt(K::Life, 4);
  PDS::SetFloat(K::LifeRecoverTime, 10.f);
  AnalyticsJournal::Clear();
  // Exactly the 10 s left on the timer, which gives one life and so one tracked change.
  StepAfter(seconds(10));
  auto tracks = Records(AnalyticsRecord::Kind::Track);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(std::get<std::string>(*tracks[0].properties.Find("change_reason")), "LifeRecover");
}

TEST_F(TimedTest, TimedItemsCountDownAndIgnoreAClockSetBack) {
  PDS::SetFloat(K::InfinityProp4, 30.f);
  PDS::SetFloat(K::InfinityPreProp1, 500.f);
  // The plain item and its infinite form both lead to the same timer.
  EXPECT_TRUE(InfiniteItemTimer::IsActive(ItemId::Prop4));
  EXPECT_TRUE(InfiniteItemTimer::IsActive(ItemId::InfinityProp4));
  StepAfter(seconds(45));
  // 30 s less 45 s stops at 0 instead of going negative, while 500 s less 45 s leaves 455.
  EXPECT_EQ(InfiniteItemTimer::GetRemaining(ItemId::InfinityProp4), 0.f);
  EXPECT_FALSE(InfiniteItemTimer::IsActive(ItemId::Prop4));
  EXPECT_FLOAT_EQ(InfiniteItemTimer::GetRemaining(ItemId::PreProp1), 455.f);

  // The device clock goes back a day: the last update lies in the future, no time passes.
  PDS::SetInt(K::Life, 4);
  PDS::SetFloat(K::LifeRecoverTime, 100.f);
  Frame(1.5f);
  PDS::SetDateTime(K::LifeMgrLastUpdate, clock().Now() + hours(24));
  InfiniteItemTimer::Instance().OnTick();
  EXPECT_FLOAT_EQ(InfiniteItemTimer::GetRemaining(ItemId::PreProp1), 455.f);
  EXPECT_FLOAT_EQ(InfiniteItemTimer::GetLifeRecoverTime(), 100.f);
  EXPECT_EQ(PDS::GetInt(K::Life), 4);
  // From then on it counts from the new now.
  EXPECT_EQ(PDS::GetDateTime(K::LifeMgrLastUpdate), clock().Now());
  // 55 s here and 1.5 s from the frame make the 56.5 s expected below.
  clock().SetUtcNow(clock().UtcNow() + seconds(55));
  Frame(1.5f);
  InfiniteItemTimer::Instance().OnTick();
  EXPECT_NEAR(InfiniteItemTimer::GetRemaining(ItemId::PreProp1), 455.f - 56.5f, 0.01f);

  // Three days offline empty the infinite lives.
  PDS::SetFloat(K::InfinityLife, 3600.f);
  StepAfter(hours(72));
  EXPECT_EQ(InfiniteItemTimer::GetRemaining(ItemId::Life), 0.f);
  // An item that has no timer reads as 0.
  EXPECT_EQ(InfiniteItemTimer::GetRemaining(ItemId::Coin), 0.f);
  EXPECT_TRUE(InfiniteItemTimer::IsTimedItem(ItemId::InfinityProp2));
  // Only the infinite form counts as a timed item here, although lookups such as IsActive also
  // take the plain one.
  EXPECT_FALSE(InfiniteItemTimer::IsTimedItem(ItemId::Prop2));
}

TEST_F(TimedTest, TickedByTheUpdateManagerOnlyAfterMoreThanASecond) {
  PDS::SetFloat(K::InfinityProp2, 100.f);
  InfiniteItemTimer::Instance().Init();
  Frame(0.5f);
  Frame(0.5f);
  EXPECT_FALSE(PDS::HasKey(K::LifeMgrLastUpdate));  // first frame only registers; 1 s is not enough
  // The frames now add up to 1.6 s, past the limit, so the first step runs.
  Frame(0.6f);
  EXPECT_TRUE(PDS::HasKey(K::LifeMgrLastUpdate));
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::InfinityProp2), 100.f);  // the first step starts from now
  Frame(1.5f);
  EXPECT_NEAR(PDS::GetFloat(K::InfinityProp2), 98.5f, 0.01f);
}

TEST_F(TimedTest, PrivilegesRunUntilTheirEndAndIgnoreAClockSetBack) {
  PrivilegeRegistry::Instance().Init();
  // A second Init must not add the privileges again; the list below still holds two.
  PrivilegeRegistry::Instance().Init();
  ASSERT_EQ(PrivilegeRegistry::Instance().GetAll().size(), 2u);
  EXPECT_EQ(PrivilegeRegistry::Instance().GetAll()[0], &PrivilegeRegistry::LifePrivilege());
  EXPECT_EQ(PrivilegeRegistry::GoldPortraitPrivilege().stateKey(), K::GoldProtraitPrivilegeState);

  // Written straight into the stored data, as if left by an earlier session, without going through
  // SetEndTime and its hooks.
  PDS::SetInt(K::LifePrivilegeState, 1);
  PDS::SetDateTime(K::LifePrivilegeEndTime, clock().UtcNow() + hours(1));
  auto& life = PrivilegeRegistry::LifePrivilege();
  life.Tick();
  EXPECT_TRUE(life.IsActive());
  EXPECT_EQ(GameUtil::GetMaxLives(), 8);
  clock().SetUtcNow(clock().UtcNow() - hours(24));  // set back: still running
  life.Tick();
  EXPECT_TRUE(life.IsActive());
  // 24 h back and 25 h forward is one hour after the start, exactly the end, so this tick expires
  // it.
  clock().SetUtcNow(clock().UtcNow() + hours(25));
  life.Tick();
  EXPECT_FALSE(life.IsActive());
  EXPECT_EQ(GameUtil::GetMaxLives(), 5);
}

struct CountingActivity : IActivity {
  int ticks = 0;
  void Tick() override { ++ticks; }
};

TEST_F(TimedTest, ActivityTickerTicksAtMostOncePerSecond) {
  CountingActivity endless, lava;
  struct Endless : EndlessTreasureSource {
    IActivity* a;
    explicit Endless(IActivity* a) : a(a) {}
    IActivity* Activity() override { return a; }
  } endlessSource(&endless);
  struct Lava : LavaActivitySource {
    IActivity* a;
    explicit Lava(IActivity* a) : a(a) {}
    IActivity* Activity() override { return a; }
  } lavaSource(&lava);
  // Init builds its list from the installed ports, so both sources must be in place before it.
  Port<EndlessTreasureSource>::Install(&endlessSource);
  Port<LavaActivitySource>::Install(&lavaSource);
  auto& t = ActivityTicker::Instance();
  t.Init();
  // The two sources' activities come first, followed by the privileges, which are ticked through
  // the same interface.
  ASSERT_EQ(t.activities().size(), 4u);
  EXPECT_EQ(t.activities()[0], &endless);
  EXPECT_EQ(t.activities()[1], &lava);
  EXPECT_EQ(t.activities()[2], &PrivilegeRegistry::LifePrivilege());
  Frame(1.f);  // registration takes effect after this frame
  // The frame above may already have ticked, so only the difference from here is checked.
  const int base = endless.ticks;
  Frame(0.6f);
  Frame(0.6f);
  // Two frames of 0.6 s make 1.2 s, which has room for one tick, not one per frame.
  EXPECT_EQ(endless.ticks - base, 1);
  EXPECT_EQ(lava.ticks, endless.ticks);
}

}  // namespace
