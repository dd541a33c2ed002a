/*
 * Checks the daily resets by placing the stored time of the last check and the wall clock on
 * either side of a reset time, then running one check by hand. The scheduler compares the two:
 * local entries fire at local midnight, the lava entry at 08:00 UTC. Event handlers note the order
 * of the entries and whether the day series had already rolled when each ran. The fixture stops
 * the scheduler's own ticking after Init, so a test that wants scheduled checks must call Init
 * again. The last tests call single resets directly.
 */
#include "src/core/ids/event/OnRefreshSign.h"
#include "src/core/ids/event/OnRefreshVideoCoin.h"
#include "src/player/counters/OnlineTimeTracker.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "src/monetisation/AdRecords.h"

using namespace playertest;
using namespace std::chrono;

namespace {

// The local clock runs 2 hours ahead of UTC in these tests.
class ResetsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    Port<AdRecordsPort>::Install(&GameContext::Current().Get<AdRecords>());  // the daily reset clears the video plays
    UserSegmentCounters::Init();
    auto& s = TimeResetScheduler::Instance();
    s.Init();
    s.Stop();  // the tests run the checks themselves
    // The roll stores the current local time as its record time. Comparing that with now inside
    // the handler tells whether the series had rolled before this event.
    ZEventSystem::Register(GameEventIds::OnRefreshSign, this, ZeventHandler(this, [this](const engine::Args&) {
                             order.push_back("sign");
                             rollDoneAtSign = PDS::GetDateTime(K::PlayerDataRecentRecordTime) == clock().Now();
                           }));
    ZEventSystem::Register(GameEventIds::OnRefreshVideoCoin, this, ZeventHandler(this, [this](const engine::Args&) {
                             order.push_back("counters");
                             rollDoneAtCounters = PDS::GetDateTime(K::PlayerDataRecentRecordTime) == clock().Now();
                           }));
  }
  // The previous check was at `lastUtc` (both clocks).
  void LastCheckAt(engine::DateTime lastUtc) {
    PDS::SetDateTime(K::TimeResetCheckTimeUtc, lastUtc);
    PDS::SetDateTime(K::TimeResetCheckTime, lastUtc + hours(2));
  }
  // One check with the wall clock at `utc`, more than a second of engine time after the last one.
  void CheckAt(engine::DateTime utc) {
    // The frame must come before the clock is set, since it moves the wall clock too. In this
    // order the check sees exactly `utc`.
    Frame(1.5f);
    clock().SetUtcNow(utc);
    TimeResetScheduler::Instance().OnTick();
  }
  // A reference to the live values, so tests can both seed the series and read it back.
  static std::vector<int>& StartSeries() { return UserSegmentCounters::IntCounter().Find("u_lv_times_start_d7").values; }

  std::vector<std::string> order;
  // Each starts at the opposite of what the midnight test expects, so a handler that never ran
  // makes that test fail.
  bool rollDoneAtSign = true, rollDoneAtCounters = false;
};

TEST_F(ResetsTest, MidnightRunsEachLocalEntryOnceInOrder) {
  // Local 23:59:59 is 21:59:59 UTC.
  const auto beforeMidnight = Utc(2026, 3, 10, 21, 59, 59);
  LastCheckAt(beforeMidnight - seconds(1));
  // Stored in local time: 14:00 UTC is 16:00 local on March 10, so the coming midnight is one day
  // after the last roll.
  PDS::SetDateTime(K::PlayerDataRecentRecordTime, Utc(2026, 3, 10, 14) + hours(2));
  PDS::SetDateTime(K::SignTime, Utc(2026, 3, 10, 9) + hours(2));  // signed in on the day before
  PDS::SetInt(K::CurSign, 3);
  PDS::SetBool(K::HasSigned, true);
  PDS::SetInt(K::DailyUseCoin, 900);
  PDS::SetBool(K::LavaActivityHasOpened, true);
  StartSeries() = {4};
  UserDataMgr::MarkDailyEventSent("1_1d_item1_act");
  UserDataMgr::RecordVideoPlay("video_coin");

  // From 23:59:58 to 23:59:59 local no midnight is crossed, so nothing fires.
  CheckAt(beforeMidnight);
  EXPECT_TRUE(order.empty());
  CheckAt(beforeMidnight + seconds(2));  // 00:00:01 local
  EXPECT_EQ(order, (std::vector<std::string>{"sign", "counters"}));
  EXPECT_FALSE(rollDoneAtSign);      // sign-in first,
  EXPECT_TRUE(rollDoneAtCounters);   // the day series before the daily counters
  EXPECT_EQ(PDS::GetInt(K::CurSign), 4);
  EXPECT_FALSE(PDS::GetBool(K::HasSigned));
  // One day passed, so one zero for the new day goes in front and yesterday's 4 moves back.
  EXPECT_EQ(StartSeries(), (std::vector<int>{0, 4}));
  EXPECT_EQ(PDS::GetInt(K::DailyUseCoin), 0);
  EXPECT_FALSE(UserDataMgr::IsDailyEventSent("1_1d_item1_act"));
  EXPECT_EQ(UserDataMgr::GetVideoPlayCount("video_coin"), 0);
  EXPECT_TRUE(PDS::GetBool(K::LavaActivityHasOpened));  // 22:00 UTC: not the lava time
  EXPECT_EQ(PDS::GetDateTime(K::TimeResetCheckTime), clock().Now());
  EXPECT_EQ(PDS::GetDateTime(K::TimeResetCheckTimeUtc), clock().UtcNow());

  // The last check is now stored as 00:00:01, past midnight, so the same midnight can't fire
  // again.
  CheckAt(beforeMidnight + seconds(4));
  EXPECT_EQ(order.size(), 2u);
  EXPECT_EQ(StartSeries(), (std::vector<int>{0, 4}));
}

TEST_F(ResetsTest, ACheckExactlyAtMidnightFiresOnce) {
  const auto midnight = Utc(2026, 3, 10, 22, 0, 0);  // 00:00:00 local
  // 23:59:57 local. A reset time equal to the current check counts as reached. One equal to the
  // last check counts as done, so the second check stays quiet.
  LastCheckAt(midnight - seconds(3));
  CheckAt(midnight);
  EXPECT_EQ(order, (std::vector<std::string>{"sign", "counters"}));
  CheckAt(midnight + seconds(2));
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(ResetsTest, ThreeDaysOfflineShiftByThreeAndTheLavaEntryWaitsForEightUtc) {
  const auto lastCheck = Utc(2026, 3, 10, 10, 0, 0);
  // 12:00 local on March 10. By the next check, at 09:00 local on March 13, three midnights have
  // gone by.
  LastCheckAt(lastCheck);
  PDS::SetDateTime(K::PlayerDataRecentRecordTime, lastCheck + hours(2));
  StartSeries() = {1, 2, 3};
  PDS::SetBool(K::LavaActivityHasOpened, true);
  PDS::SetBool(K::LavaHasPopped, true);
  // Stands in for the lava manager and clears only one of the two flags, so the other is still set
  // for the last part of the test.
  struct CountingLava : LavaDailyFlags {
    int resets = 0;
    void Reset() override {
      ++resets;
      PDS::SetBool(K::LavaActivityHasOpened, false);
    }
  } lava;
  Port<LavaDailyFlags>::Install(&lava);
  const int& lavaResets = lava.resets;

  CheckAt(Utc(2026, 3, 13, 7, 0, 0));
  // The entries fire once however many midnights were missed; only the series accounts for each
  // day, with three zeros.
  EXPECT_EQ(order, (std::vector<std::string>{"sign", "counters"}));
  EXPECT_EQ(StartSeries(), (std::vector<int>{0, 0, 0, 1, 2, 3}));
  // 08:00 UTC also went by on March 11 and 12, but missed days don't fire the entry. It waits for
  // 08:00 on the current day.
  EXPECT_EQ(lavaResets, 0);
  CheckAt(Utc(2026, 3, 13, 7, 59, 59));
  EXPECT_EQ(lavaResets, 0);
  CheckAt(Utc(2026, 3, 13, 8, 0, 0));
  EXPECT_EQ(lavaResets, 1);
  EXPECT_FALSE(PDS::GetBool(K::LavaActivityHasOpened));
  CheckAt(Utc(2026, 3, 13, 8, 0, 5));
  EXPECT_EQ(lavaResets, 1);
  EXPECT_EQ(order.size(), 2u);

  // Without a lava manager the flags are stored false directly.
  Port<LavaDailyFlags>::Install(nullptr);
  PDS::SetBool(K::LavaActivityHasOpened, true);
  // The last check was on March 13 at 08:00:05, so this one crosses 08:00 on March 14.
  CheckAt(Utc(2026, 3, 14, 8, 0, 1));
  EXPECT_FALSE(PDS::GetBool(K::LavaActivityHasOpened));
  EXPECT_FALSE(PDS::GetBool(K::LavaHasPopped));
}

TEST_F(ResetsTest, AClockSetBackFiresNothingAndRollsByZero) {
  const auto lastCheck = Utc(2026, 3, 10, 10, 0, 0);
  LastCheckAt(lastCheck);
  PDS::SetDateTime(K::PlayerDataRecentRecordTime, lastCheck + hours(2));
  StartSeries() = {7};
  // Now is earlier than the last check, so no reset time lies between them. The earlier time still
  // becomes the new last check, which lets the next midnight fire.
  CheckAt(lastCheck - hours(24));
  EXPECT_TRUE(order.empty());
  // The next local midnight (back on the day of the last roll) fires the entries, but no day passed
  // since that roll.
  CheckAt(Utc(2026, 3, 9, 22, 0, 1));
  EXPECT_EQ(order, (std::vector<std::string>{"sign", "counters"}));
  // It is 00:00:01 local on March 10, the date of the last roll. Zero days passed, so no zero is
  // added.
  EXPECT_EQ(StartSeries(), (std::vector<int>{7}));
}

TEST_F(ResetsTest, SignInCycle) {
  // Signed in yesterday moves on to the next day, and day 7 wraps to 1. A gap of two days or more
  // starts again at 1, whatever the day was.
  struct {
    int cur;
    int signedDaysAgo;
    int next;
  } cases[] = {{7, 1, 1}, {3, 1, 4}, {3, 2, 1}, {3, 5, 1}, {6, 1, 7}};
  const auto midnight = Utc(2026, 3, 10, 22, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cur) + " " + std::to_string(c.signedDaysAgo));
    clock().SetUtcNow(midnight + seconds(1));
    PDS::SetInt(K::CurSign, c.cur);
    // The time is 00:00:01 local, so whole days back always land on the intended calendar day.
    PDS::SetDateTime(K::SignTime, clock().Now() - hours(24 * c.signedDaysAgo));
    TimeResetScheduler::SignInReset();
    EXPECT_EQ(PDS::GetInt(K::CurSign), c.next);
  }
}

TEST_F(ResetsTest, TheScheduledCheckNeedsMoreThanASecond) {
  // The fixture stopped the scheduler, so it must be registered again for frames to drive it.
  TimeResetScheduler::Instance().Init();
  Frame(1.f);  // registration takes effect
  Frame(0.6f);
  ASSERT_TRUE(PDS::HasKey(K::TimeResetCheckTime));
  const auto first = PDS::GetDateTime(K::TimeResetCheckTime);
  // Only 0.6 s since the first check, so the stored time stays. The next frame makes it 1.2 s and
  // a check runs.
  Frame(0.6f);
  EXPECT_EQ(PDS::GetDateTime(K::TimeResetCheckTime), first);
  Frame(0.6f);
  EXPECT_GT(PDS::GetDateTime(K::TimeResetCheckTime), first);
}

TEST_F(ResetsTest, DailyCountersResetTodaysOnlineTime) {
  auto& t = OnlineTimeTracker::Instance();
  t.Init();
  Frame(2.f);
  t.OnTick();
  // The lifetime total is kept to show that the daily reset leaves it alone.
  const float total = PDS::GetFloat(K::GameTime);
  EXPECT_GT(PDS::GetFloat(K::GameTimeDaily), 0.f);
  PDS::SetInt(K::ShopFreeCoinCount, 2);
  PDS::SetDateTime(K::ShopFreeCoinTime, clock().Now());
  PDS::SetInt(K::VideoCoinStage, 3);
  TimeResetScheduler::DailyCounters();
  EXPECT_EQ(PDS::GetFloat(K::GameTimeDaily), 0.f);
  EXPECT_EQ(PDS::GetFloat(K::GameTime), total);
  EXPECT_EQ(PDS::GetInt(K::ShopFreeCoinCount), 0);
  // The time is removed rather than set to a zero date, so the free coin counts as never taken.
  EXPECT_FALSE(PDS::HasKey(K::ShopFreeCoinTime));
  EXPECT_EQ(PDS::GetInt(K::VideoCoinStage), 0);
}

}  // namespace
