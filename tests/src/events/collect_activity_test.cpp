/*
 * Checks the collect activity's stage table and the life of its time window against a clock the
 * tests move. TryStart is the step that matters: it opens a window, refuses while one runs, and
 * after the end closes the old one and opens the next in a single call. The results are read from
 * the player data keys, the tracked stage values and the integers saved to the backend, all of
 * which the fixture's base sets up.
 */
#include "src/events/progress/CollectActivityMgr.h"
#include "tests/src/events/EventsTestSupport.h"

using namespace eventstest;
using namespace std::chrono;

namespace {

using Saved = std::vector<std::pair<std::string, int>>;

class CollectActivityTest : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    // The activity is enabled by this switch; the last test takes it away again.
    Switches({"task_cycle_gold_collection"});
  }
  static CollectActivityMgr& Mgr() { return CollectActivityMgr::Instance(); }
  // Stage values in the order they were tracked: 0 marks a start, and 999 comes first when an
  // expired window is closed.
  static std::vector<int64_t> Levels() { return Tracked("collection_activities", "activities_level"); }
};

TEST_F(CollectActivityTest, TheTrackHas25StagesOf504Items) {
  const auto& tasks = Mgr().GetTasks();
  ASSERT_EQ(tasks.size(), 25u);
  int total = 0;
  for (const auto& t : tasks) total += t.need;
  EXPECT_EQ(total, 504);
  EXPECT_EQ(tasks[6].need, 6);
  EXPECT_EQ(tasks[24].reward, PropConfig(ItemId::Coin, 10000));
  EXPECT_EQ(Mgr().GetTitleKey(), "CollectActivity1");
  EXPECT_EQ(Mgr().GetDescKey(), "CollectActivityDesc1");
  EXPECT_EQ(Mgr().GetItemKey(), "AdorableItems_key");
  // Direct access by an index outside the list gives empty data, whereas the stored index 7 below
  // is clamped and still finds the 25 stages.
  EXPECT_TRUE(Mgr().GetActivityData(1).tasks.empty());
  EXPECT_TRUE(Mgr().GetActivityData(-1).titleKey.empty());
  PDS::SetInt(K::CollectActivityIdx, 7);  // clamped into the list
  EXPECT_EQ(Mgr().GetTasks().size(), 25u);
}

TEST_F(CollectActivityTest, AFreshInstallStartsAtTheFirstVisitAndTheWindowEndsThreeMidnightsLater) {
  // Local now: 2026-03-10 14:00 (UTC 12:00 + 2 h).
  EXPECT_TRUE(Mgr().TryStart());
  EXPECT_TRUE(Mgr().IsRunning());
  EXPECT_EQ(PDS::GetInt(K::CollectStage), 0);
  // From 10 March 14:00 the next three midnights begin the 11th, 12th and 13th.
  EXPECT_EQ(PDS::GetDateTime(K::CollectEndTime), Utc(2026, 3, 13));
  EXPECT_EQ(Levels(), std::vector<int64_t>{0});
  EXPECT_EQ(SavedInts(), (Saved{{"CollectActivityState", 1}}));
  EXPECT_FALSE(Mgr().TryStart());  // the window runs

  // Past the end the activity still runs until the next visit, which ends it and opens the next.
  clock().SetUtcNow(Utc(2026, 3, 13, 1));
  EXPECT_TRUE(Mgr().IsRunning());
  PDS::SetInt(K::CollectStage, 6);
  PDS::SetInt(K::CollectPro, 3);
  PDS::SetInt(K::CollectEntityTmp, 2);
  // Both records are emptied so that the checks below see only what the second TryStart produces.
  backend().calls.clear();
  AnalyticsJournal::Clear();
  EXPECT_TRUE(Mgr().TryStart());
  EXPECT_EQ(Levels(), (std::vector<int64_t>{999, 0}));
  // The order counts: the old window is closed and its stage and progress reset before state 1
  // opens the new one.
  EXPECT_EQ(SavedInts(), (Saved{{"CollectActivityState", 0},
                                {"CollectActivityIdx", 0},
                                {"CollectStage", 0},
                                {"CollectPro", 0},
                                {"CollectActivityState", 1}}));
  for (const RecordingBackend::Call& c : BackendCalls()) EXPECT_EQ(c.fields.size(), 1u);
  EXPECT_EQ(PDS::GetInt(K::CollectStage), 0);
  EXPECT_EQ(PDS::GetInt(K::CollectPro), 0);
  // Items picked up but not yet booked survive the change of window.
  EXPECT_EQ(PDS::GetInt(K::CollectEntityTmp), 2);
  EXPECT_EQ(PDS::GetDateTime(K::CollectEndTime), Utc(2026, 3, 16));
}

TEST_F(CollectActivityTest, WithTheSwitchOffARunningActivityGoesOnPastItsEnd) {
  ASSERT_TRUE(Mgr().TryStart());
  Switches({});
  EXPECT_FALSE(Mgr().IsEnabled());
  clock().SetUtcNow(Utc(2026, 3, 20));
  // With the switch off a visit neither ends the expired window nor opens another.
  EXPECT_FALSE(Mgr().TryStart());
  EXPECT_TRUE(Mgr().IsRunning());
  // A finished track is complete, not running, until the window is closed.
  PDS::SetInt(K::CollectStage, 25);
  EXPECT_FALSE(Mgr().IsRunning());
  // The state stays 1 although IsRunning is false, so the state alone doesn't tell whether the
  // activity runs.
  EXPECT_EQ(PDS::GetInt(K::CollectActivityState), 1);
}

}  // namespace
