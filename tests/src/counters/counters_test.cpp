/*
 * Tests the per-day counters used for user segments and the tracker that feeds play time into
 * them. A counter holds a list of daily values with today at the front; AddToday changes that
 * entry and saves the list in PDS, and ShiftDays puts zeros in front as days pass. RollDays shifts
 * the series and writes to the analytics journal only those totals whose reported value changed.
 * The tests therefore clear the journal just before the step they examine. OnlineTimeTracker adds
 * elapsed time to the stored totals and to the online-time series.
 */
#include <cmath>

#include "src/player/counters/OnlineTimeTracker.h"
#include "tests/src/items/PlayerTestSupport.h"

using namespace playertest;

namespace {

class CountersTest : public PlayerTest {
 protected:
  // The base class is set up first because Init already writes the starting zeros to the store.
  void SetUp() override {
    PlayerTest::SetUp();
    UserSegmentCounters::Init();
  }
  static DailyCounter<int>& Ints() { return UserSegmentCounters::IntCounter(); }
  static DailyCounter<float>& Floats() { return UserSegmentCounters::FloatCounter(); }
};

TEST_F(CountersTest, InitStoresZeroForEverySeries) {
  for (K key : {K::D30PayTimes, K::D30PayMax, K::D30Pay, K::D7WinLevelCount, K::D7EnterLevelCount,
                K::D3InterstitialCount, K::D3InterstitialAdAmount, K::D3VideoCount, K::D3VideoAdAmount, K::D3OpenTimes,
                K::D3GameTime})
    EXPECT_EQ(PDS::GetString(key), "0") << PDS::KeyName(key);
  EXPECT_EQ(DailyCounter<int>::Registry().size(), 6u);
  EXPECT_EQ(DailyCounter<float>::Registry().size(), 5u);
  // Running Init again must not register a series twice; the six int and five float series match
  // the eleven keys above.
  UserSegmentCounters::Init();
  EXPECT_EQ(DailyCounter<int>::Registry().size(), 6u);
  EXPECT_THROW(Ints().Find("nope"), std::out_of_range);
  try {
    Ints().AddToday("nope", 1);
  } catch (const std::exception& e) {
    // The message starts with the name that was asked for, so a mistyped series can be spotted in
    // a log.
    EXPECT_STREQ(e.what(), "nope未注册");
  }
  EXPECT_THROW(DailyCounter<double>({}, {}, {}), std::invalid_argument);
}

TEST_F(CountersTest, PurchasesSumAndMax) {
  Ints().AddToday("u_rfm_frequency", 1);
  Ints().AddToday("u_rfm_frequency", 1);
  Floats().AddToday("u_rfm_monetary", 4.99f);
  Floats().AddToday("u_rfm_monetary", 9.99f);
  Floats().AddToday("u_rfm_max", 4.99f);
  Floats().AddToday("u_rfm_max", 9.99f);
  EXPECT_EQ(Ints().Sum("u_rfm_frequency", 1), 2);
  EXPECT_NEAR(Floats().Sum("u_rfm_monetary", 1), 14.98f, 1e-4);
  // The same two amounts give 14.98 in u_rfm_monetary but 9.99 here, so for this series AddToday
  // keeps the larger value of the day instead of adding.
  EXPECT_FLOAT_EQ(Floats().Max("u_rfm_max", 1), 9.99f);
  // Both purchases went into one entry for today, so the stored list is a single 2 and not two
  // ones.
  EXPECT_EQ(PDS::GetString(K::D30PayTimes), "2");
}

TEST_F(CountersTest, ShiftDaysTable) {
  // Index 0 is today. Shifting {5, 2, 1} by one puts a 0 in front and drops the oldest value, as a
  // three-day series holds three entries; shifting by three leaves only zeros.
  struct {
    const char* series;
    K key;
    std::vector<int> before;
    int days;
    std::vector<int> after;
  } cases[] = {
      {"u_lv_times_nsg_d3", K::D3InterstitialCount, {5, 2}, 1, {0, 5, 2}},
      {"u_lv_times_nsg_d3", K::D3InterstitialCount, {5, 2}, 3, {0, 0, 0}},
      {"u_lv_times_nsg_d3", K::D3InterstitialCount, {5, 2, 1}, 1, {0, 5, 2}},
      {"u_rfm_frequency", K::D30PayTimes, {4}, 1, {0, 4}},  // a 30-day series grows by one, not to 30
      {"u_lv_times_start_d7", K::D7EnterLevelCount, {1, 2}, 0, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.series) + " +" + std::to_string(c.days));
    // The list is assigned directly, without the save that AddToday does, so the stored copy is
    // compared only in the cases where a shift has moved something.
    Ints().Find(c.series).values = c.before;
    Ints().ShiftDays(c.days);
    EXPECT_EQ(Ints().Find(c.series).values, c.after);
    if (c.days > 0) {
      EXPECT_EQ(PDS::GetIntList(c.key), c.after);
    }
  }
  // Sum over more days than the list holds sums the whole list.
  Ints().Find("u_lv_times_start_d7").values = {1, 2, 3};
  EXPECT_EQ(Ints().Sum("u_lv_times_start_d7", 10), 6);
  // Two days are 1 + 2 = 3, counted from today backwards. A negative number of days means the
  // whole list.
  EXPECT_EQ(Ints().Sum("u_lv_times_start_d7", 2), 3);
  EXPECT_EQ(Ints().Sum("u_lv_times_start_d7", -1), 6);
  Floats().Find("u_rfm_max").values = {-3.f, -1.f};
  // The maximum starts from 0, so a list of negative values gives 0 and not -1.
  EXPECT_EQ(Floats().Max("u_rfm_max", -1), 0.f);
}

TEST_F(CountersTest, RollDaysSendsOnlyChangedProperties) {
  Ints().AddToday("u_lv_times_start_d7", 4);
  Floats().AddToday("u_lv_time_online_d3", 59.f);
  // Removes whatever the additions above reported, leaving only the records made by rolling.
  AnalyticsJournal::Clear();
  UserSegmentCounters::RollDays(0);
  EXPECT_TRUE(AnalyticsJournal::Records().empty());
  UserSegmentCounters::RollDays(1);
  std::vector<std::string> sent;
  for (const auto& r : Records(AnalyticsRecord::Kind::Set)) sent.push_back(r.properties.items()[0].first);
  // Only the one-day total moved (4 -> 0); the 3/5/7-day totals still hold the 4. 59 s is 0 minutes.
  EXPECT_EQ(sent, std::vector<std::string>{"u_lv_times_start_d1"});
  EXPECT_EQ(std::get<int64_t>(*Records(AnalyticsRecord::Kind::Set)[0].properties.Find("u_lv_times_start_d1")), 0);
  AnalyticsJournal::Clear();
  // After seven more days the 4 has left the longer totals too, so those three change to 0. The
  // one-day total was 0 already and is not sent again.
  UserSegmentCounters::RollDays(7);
  sent.clear();
  for (const auto& r : Records(AnalyticsRecord::Kind::Set)) sent.push_back(r.properties.items()[0].first);
  EXPECT_EQ(sent, (std::vector<std::string>{"u_lv_times_start_d3", "u_lv_times_start_d5", "u_lv_times_start_d7"}));
}

TEST_F(CountersTest, OnlineTimeAccumulatesOncePerSecond) {
  PDS::SetFloat(K::GameTime, 100.f);
  auto& t = OnlineTimeTracker::Instance();
  t.Init();
  Frame(0.4f);
  t.OnTick();
  Frame(0.4f);
  t.OnTick();
  // Two frames of 0.4 s make 0.8 s, below one second, so nothing has been written yet. The third
  // brings 1.2 s, and all of it is added, not just one whole second.
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::GameTime), 100.f);
  Frame(0.4f);
  t.OnTick();
  const float first = PDS::GetFloat(K::GameTime) - 100.f;
  EXPECT_GE(first, 1.2f - 1e-3f);  // the whole elapsed time at once
  EXPECT_NEAR(PDS::GetFloat(K::GameTimeLogin), first, 1e-3);
  EXPECT_NEAR(Floats().Sum("u_lv_time_online_d3", 1), first, 1e-3);

  // 119 -> 121 s today: "u_lv_time_online_d1" 1 -> 2 is sent; 121 -> 122 sends nothing.
  Floats().Find("u_lv_time_online_d3").values = {119.f};
  AnalyticsJournal::Clear();
  Frame(2.f);
  t.OnTick();
  auto d1 = PropertyValues("u_lv_time_online_d1");
  ASSERT_EQ(d1.size(), 1u);
  EXPECT_EQ(std::get<int64_t>(d1[0]), 2);
  EXPECT_EQ(PropertyValues("u_lv_time_online_d3").size(), 1u);
  AnalyticsJournal::Clear();
  Frame(1.f);
  t.OnTick();
  EXPECT_TRUE(AnalyticsJournal::Records().empty());

  const float total = PDS::GetFloat(K::GameTime);
  // Only today's time goes back to 0. The overall total keeps growing from where it was, and the
  // next 1.5 s are the first to count for the new day.
  t.ResetToday();
  EXPECT_EQ(PDS::GetFloat(K::GameTimeDaily), 0.f);
  Frame(1.5f);
  t.OnTick();
  EXPECT_GT(PDS::GetFloat(K::GameTime), total);
  EXPECT_NEAR(PDS::GetFloat(K::GameTimeDaily), 1.5f, 1e-3);
}

}  // namespace
