#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/counters/OnlineTimeTracker.h"
#include "tests/src/items/PlayerTestSupport.h"

using namespace playertest;

namespace {

// Play-time milestones under the hand-driven clock: the engine time the online tracker counts and
// the wall clock that says how long ago the install was move together.
class PlayTimeTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    UserSegmentCounters::Init();
    OnlineTimeTracker::Instance().Init();
    ConversionEventTracker::Instance().Init();
  }
  // Plays `seconds` in steps of 10 s, both trackers ticking after each step.
  void Play(int seconds) {
    for (int s = 0; s < seconds; s += 10) {
      Frame(10.f);
      OnlineTimeTracker::Instance().OnUpdate();
      ConversionEventTracker::Instance().OnUpdate();
    }
  }
  // The next day: the wall clock moves on without play, and the day's play time starts again.
  void NextDay(int hours = 24) {
    clock().SetUtcNow(clock().UtcNow() + std::chrono::hours(hours));
    OnlineTimeTracker::Instance().ResetToday();
    UserDataMgr::ClearDailyEvents();
  }
  static int Sent(const std::string& name) {
    int n = 0;
    for (const std::string& c : ConversionNames()) n += c == name;
    return n;
  }
};

TEST_F(PlayTimeTest, FirstDayMilestonesFireOnceWhenTheirMinuteIsReached) {
  Play(19 * 60);
  EXPECT_EQ(Sent("1_24h_playing20min_act"), 0);
  Play(60);
  EXPECT_EQ(Sent("1_24h_playing20min_act"), 1);
  EXPECT_EQ(Sent("1_playing20min_act"), 1);
  Play(10 * 60);
  EXPECT_EQ(Sent("1_24h_playing20min_act"), 1);
  EXPECT_EQ(Sent("1_24h_playing25min_act"), 1);
  EXPECT_EQ(Sent("1_24h_playing30min_act"), 1);
  EXPECT_EQ(Sent("1_48h_playing30min_act"), 0);
}

TEST_F(PlayTimeTest, ThirtyMinutesPassedAtHourThirtyIsTheFortyEightHourEvent) {
  Play(25 * 60);
  NextDay(30);  // 30 h after the install
  Play(6 * 60);
  EXPECT_EQ(Sent("1_48h_playing30min_act"), 1);
  EXPECT_EQ(Sent("1_24h_playing30min_act"), 0);
}

TEST_F(PlayTimeTest, ThreeDaysInARowOfTwentyMinutes) {
  // Day 0 and 1: a few seconds only.
  Play(20);
  NextDay();
  Play(20);
  NextDay();
  // Days 2, 3 and 4: twenty minutes each; the event comes on day 4, once.
  for (int day = 2; day <= 4; ++day) {
    Play(20 * 60 + 10);
    EXPECT_EQ(Sent("1_3d_playing20min_act"), day == 4 ? 1 : 0) << "day " << day;
    EXPECT_EQ(Sent("1_playing20min_act"), day - 1) << "daily, day " << day;
    NextDay();
  }
  EXPECT_GE(UserDataMgr::GetDailyUsage(DailyUsageKind::PlayTime, 4), 20 * 60);
  EXPECT_LT(UserDataMgr::GetDailyUsage(DailyUsageKind::PlayTime, 1), 60);
  Play(20 * 60 + 10);  // day 5: days 3, 4 and 5 hold, but it was sent already
  EXPECT_EQ(Sent("1_3d_playing20min_act"), 1);
}

TEST_F(PlayTimeTest, PlayOfEarlierStartsFiresNothingAgain) {
  Play(21 * 60);
  ASSERT_EQ(Sent("1_24h_playing20min_act"), 1);
  AnalyticsJournal::Clear();
  UserDataMgr::ClearDailyEvents();
  ConversionEventTracker::Instance().Stop();
  ConversionEventTracker::Instance().Init();  // a new start remembers the time so far
  Play(60);
  EXPECT_EQ(Sent("1_playing20min_act"), 0);
}

}  // namespace
