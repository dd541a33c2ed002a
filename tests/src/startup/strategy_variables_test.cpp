/*
 * Reads every strategy variable through ParamRegistry and compares it with a table of expected
 * values. SetUp registers the variables before a test has stored anything, so a variable has to
 * fetch its value when it is asked, not when it is registered. FillPlayer then writes the sources:
 * the player store, the daily counters, the ad and origin data and the board's revive count. Three
 * tables, one for each value type, hold the names and the results, and they must list exactly what
 * is registered. The other tests cover a player without data, the borders of derived values and a
 * second registration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "startup_fixture.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/OnlineTimeTracker.h"
#include "src/player/strategy/StrategyError.h"
#include "src/board/GameController.h"
#include "src/startup/StrategyVariables.h"
#include "tests/src/records/FeatureRecords.h"

using K = PlayerDataKey;
using namespace std::chrono;

namespace {

struct StrategyVariablesTest : ::testing::Test, StartupFixture {
  engine::testing::Harness h;

  void SetUp() override {
    h.clock().SetUtcNow(Day0());
    h.clock().SetLocalOffset(seconds(0));
    PlatformSettings::Device f;
    f.appVersionCode = 30;
    f.systemVersion = 13;
    f.platform = "android";
    f.country = "de";
    f.language = "German";
    TestDevice::Use(f);
    UserSegmentCounters::Init();
    InstallFeatureRecords();
    StrategyVariables::Register();
  }

  // A player with a value behind every variable, most of them distinct.
  void FillPlayer() {
    using DB = PlayerDataStore;
    auto& ic = UserSegmentCounters::IntCounter();
    auto& fc = UserSegmentCounters::FloatCounter();
    // Won levels: 4 two days ago, 1 yesterday, 2 today.
    ic.AddToday("u_lv_times_complete_d7", 4);
    // Each roll ages what was counted so far by a day. After both, the one-day window holds 2 and
    // the three-day window 4 + 1 + 2 = 7; nothing is older, so five and seven days give 7 too.
    UserSegmentCounters::RollDays(1);
    ic.AddToday("u_lv_times_complete_d7", 1);
    UserSegmentCounters::RollDays(1);
    ic.AddToday("u_lv_times_complete_d7", 2);
    // All counts that follow are added after the last roll and so belong to today, which makes
    // their one-day and three-day results equal.
    ic.AddToday("u_rfm_frequency", 2);
    fc.AddToday("u_rfm_max", 4.5f);
    fc.AddToday("u_rfm_monetary", 9.5f);
    ic.AddToday("u_lv_times_start_d7", 3);
    ic.AddToday("u_lv_times_nsg_d3", 2);
    fc.AddToday("u_lv_time_nsg_ltv_d3", 0.5f);
    ic.AddToday("u_lv_times_video_d3", 1);
    fc.AddToday("u_lv_time_video_ltv_d3", 0.75f);
    ic.AddToday("u_lv_time_open_d3", 1);
    fc.AddToday("u_lv_time_online_d3", 150.f);

    DB::SetBool(K::HasRemoveAds, true);
    DB::SetInt(K::RateStar, 4);
    // The ad amounts are binary fractions, so float holds them exactly and the table can write
    // them as plain doubles. u_ltv is 9.5 + 0.25 = 9.75.
    DB::SetFloat(K::TotalPay, 9.5f);
    DB::SetFloat(K::TotalAdAmount, 0.25f);
    DB::SetFloat(K::InterstitialAdAmount, 0.125f);
    DB::SetFloat(K::VideoAdAmount, 0.0625f);
    DB::SetFloat(K::GroupTime, 12.9f);
    DB::SetBool(K::IsTestDevice, true);
    DB::SetString(K::ABTest, "B");
    DB::SetInt(K::Coin, 777);
    DB::SetInt(K::CurLevel, 37);
    DB::SetInt(K::EnterLevelCount, 50);
    DB::SetInt(K::WinCount, 30);
    DB::SetInt(K::FailCount, 20);
    DB::SetInt(K::ReviveCount, 6);
    // Ten days before 10 March 2025 is 28 February, hence u_day 10 and cg_install_data 20250228.
    DB::SetDateTime(K::AppInstallTime, Day0() - days(10));
    DB::SetInt(K::ActiveDays, 8);
    DB::SetInt(K::LoginGap, 2);
    DB::SetInt(K::PayCount, 3);
    DB::SetFloat(K::MaxPay, 4.5f);
    UserDataMgr::SetChannel("organic");
    UserDataMgr::SetCampaign("camp");
    UserDataMgr::SetAdGroup("grp");
    // Four days ago gives u_rfm_recency 4, and the 10 - 4 = 6 days from install to payment give
    // u_rfm_recency_first.
    DB::SetDateTime(K::PayTime, Day0() - days(4));
    DB::SetInt(K::TotalInterstitialTimes, 11);
    DB::SetInt(K::TotalVideoTimes, 12);
    DB::SetInt(K::OpenTimes, 13);
    DB::SetFloat(K::GameTime, 125.f);
    OnlineTimeTracker::Instance().Init();
    DB::SetInt(K::WinCountDaily, 5);
    DB::SetInt(K::EnterLevelCountDaily, 6);
    DB::SetInt(K::DailyInterstitialTimes, 7);
    DB::SetInt(K::DailyVideoTimes, 8);
    DB::SetInt(K::PayCountDaily, 1);
    DB::SetInt(K::OpenTimesDaily, 2);
    // Just under three minutes: today_online_times cuts down to 2 and does not round.
    DB::SetFloat(K::GameTimeDaily, 179.9f);
    DB::SetInt(K::FirstVersionCode, 28);
    DB::SetInt(K::SystemMemory, 4096);
    // The clock stays at Day0, so these offsets come back as gaps of 90, 30 and 3600 seconds.
    DB::SetDateTime(K::LastVideoTime, Day0() - seconds(90));
    DB::SetDateTime(K::LastInterstitialTime, Day0() - seconds(30));
    DB::SetDateTime(K::LoginTime, Day0() - seconds(3600));
    // Four amounts for three price variables: the first three are expected in the order they were
    // added, and 0.4 appears nowhere. Below, only two video amounts are added, so the third price
    // reads 0.
    for (float r : {0.1f, 0.2f, 0.3f, 0.4f}) UserDataMgr::AddInterstitialAdAmount(r);
    for (float r : {1.5f, 2.5f}) UserDataMgr::AddVideoAdAmount(r);
    // Above the current level, so c_iap_gap_lv goes negative: 37 - 40 = -3.
    DB::SetInt(K::PayLevel, 40);
    DB::SetInt(K::CurLevelFailCount, 2);
    DB::SetInt(K::ContinuosWinningTimes, 3);
    // A different count for each placement, so that two variables reading each other's placement
    // would fail.
    const std::pair<const char*, int> plays[] = {
        {"v_lv_start_add_prop", 1}, {"v_lv_revive_add_time", 2}, {"v_lv_revive_shuffle", 3},
        {"v_lv_complete_spin", 4}, {"v_get_life", 5}, {"v_box_again", 6}, {"v_turn_table", 7}, {"v_buy_prop", 8}};
    for (auto [placement, n] : plays)
      for (int i = 0; i < n; ++i) UserDataMgr::RecordVideoPlay(placement);
    GameController::Instance().Revives = 9;
  }
};

struct IntCase { const char* name; int32_t value; };
struct DoubleCase { const char* name; double value; };
struct TextCase { const char* name; std::optional<std::string> value; };

// cg_current_utc_year_week for 10 March 2025: the first Sunday, 5 January, opens week 1, and 64
// days later nine full weeks have passed, which gives 10. u_lv_suffix is the last digit of level
// 37.
const IntCase kInts[] = {
    {"u_ad_state", 1}, {"u_rate_state", 4}, {"u_skill_level", 0}, {"u_group_time", 12}, {"u_test_device", 1},
    {"u_coin", 777}, {"u_lv_max", 37}, {"u_lv_suffix", 7}, {"u_lv_times_start", 50}, {"u_lv_times_complete", 30},
    {"u_lv_times_failed", 20}, {"u_lv_times_revive", 6}, {"u_day", 10}, {"u_day_n", 8}, {"u_day_gap", 2},
    {"u_day_cohort", 0}, {"u_iap_prediction", 0}, {"u_iap_times", 3}, {"u_tend_iap", 0}, {"u_tend_ad_video", 0},
    {"u_tend_ad_ngs", 0}, {"u_rfm", 0}, {"u_rfm_recency_first", 6}, {"u_rfm_recency", 4}, {"u_rfm_frequency", 2},
    {"u_ad_ngs_times", 11}, {"u_ad_video_times", 12}, {"u_open_times", 13}, {"u_online_times", 2},
    {"today_lv_times_complete", 5}, {"today_lv_times_start", 6}, {"today_ad_ngs_times", 7},
    {"today_ad_video_times", 8}, {"today_iap_times", 1}, {"today_open_times", 2}, {"today_online_times", 2},
    {"cg_install_data", 20250228}, {"cg_version_code", 30}, {"cg_version_code_first", 28},
    {"cg_device_memory", 4096}, {"cg_android_version", 13}, {"cg_firebase_iap_prediction", 0},
    {"cg_current_week", 0}, {"cg_current_day_hour", 0}, {"cg_current_utc_year_week", 10}, {"cg_video_gap", 90},
    {"cg_ngs_gap", 30}, {"cg_start_gap", 3600}, {"cg_ad_is_load", 0},
    {"u_lv_times_complete_d1", 2}, {"u_lv_times_complete_d3", 7}, {"u_lv_times_complete_d5", 7},
    {"u_lv_times_complete_d7", 7}, {"u_lv_times_start_d1", 3}, {"u_lv_times_start_d3", 3},
    {"u_lv_times_start_d5", 3}, {"u_lv_times_start_d7", 3}, {"u_lv_times_nsg_d1", 2}, {"u_lv_times_nsg_d3", 2},
    {"u_lv_times_video_d1", 1}, {"u_lv_times_video_d3", 1}, {"u_lv_time_iap_d1", 2}, {"u_lv_time_iap_d3", 2},
    {"u_lv_time_open_d1", 1}, {"u_lv_time_open_d3", 1}, {"u_lv_time_online_d1", 2}, {"u_lv_time_online_d3", 2},
    {"c_iap_gap_lv", -3}, {"c_lv_consume", 0}, {"c_lv_times_failed", 2}, {"c_lv_times_winning", 3},
    {"c_lv_difficulty", 0}, {"c_lv_start_add_prop_times", 1}, {"c_lv_revive_add_time_times", 2},
    {"c_lv_revive_shuffle_times", 3}, {"c_lv_video_revive_times", 5}, {"c_lv_complete_spin_times", 4},
    {"c_get_life_times", 5}, {"c_box_again_times", 6}, {"c_turn_table_times", 7}, {"c_buy_prop_times", 8},
    {"c_lv_revive_times", 9}};

// The prices are given as float and widened, and 0.1f widened is not the double 0.1, so the
// expected values go the same way. The sum for u_ltv is likewise formed in float.
const DoubleCase kDoubles[] = {
    {"u_ltv", static_cast<double>(9.5f + 0.25f)}, {"u_ad_ltv", 0.25}, {"u_ad_ngs_ltv", 0.125},
    {"u_ad_video_ltv", 0.0625}, {"u_iap_amount", 9.5}, {"u_iap_max", 4.5}, {"u_rfm_max", 4.5},
    {"u_rfm_monetary", 9.5}, {"u_lv_time_nsg_ltv_d1", 0.5}, {"u_lv_time_nsg_ltv_d3", 0.5},
    {"u_lv_time_video_ltv_d1", 0.75}, {"u_lv_time_video_ltv_d3", 0.75},
    {"u_lv_time_nsg_price_1", static_cast<double>(0.1f)}, {"u_lv_time_nsg_price_2", static_cast<double>(0.2f)},
    {"u_lv_time_nsg_price_3", static_cast<double>(0.3f)}, {"u_lv_time_video_price_1", 1.5},
    {"u_lv_time_video_price_2", 2.5}, {"u_lv_time_video_price_3", 0.0}, {"u_lv_time_iap_ltv_d1", 9.5},
    {"u_lv_time_iap_ltv_d3", 9.5}};

const TextCase kTexts[] = {
    {"u_tag", ""}, {"u_tag_list", ""}, {"u_abtest", "B"}, {"u_origin_network", "organic"},
    {"u_origin_campaign", "camp"}, {"u_origin_adgroup", "grp"}, {"u_origin_creative", ""},
    {"cg_platform", "android"}, {"cg_country", "de"}, {"cg_tag", ""}, {"cg_lanuage", "German"}};

// Sorted, because the tables are in no alphabetical order and the registry's names are compared as
// a list.
template <typename Cases>
std::vector<std::string> NamesOf(const Cases& cases) {
  std::vector<std::string> out;
  for (const auto& c : cases) out.push_back(c.name);
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(StrategyVariablesTest, EveryVariableReadsTheValueItNames) {
  FillPlayer();
  // The tables above are the whole vocabulary, with its types.
  EXPECT_EQ(ParamRegistry::Names<int32_t>(), NamesOf(kInts));
  EXPECT_EQ(ParamRegistry::Names<double>(), NamesOf(kDoubles));
  EXPECT_EQ(ParamRegistry::Names<std::string>(), NamesOf(kTexts));
  EXPECT_TRUE(ParamRegistry::Names<float>().empty());
  EXPECT_EQ(NamesOf(kInts).size(), size_t(StrategyVariables::kIntCount));
  EXPECT_EQ(NamesOf(kDoubles).size(), size_t(StrategyVariables::kDoubleCount));
  EXPECT_EQ(NamesOf(kTexts).size(), size_t(StrategyVariables::kTextCount));

  for (const auto& c : kInts) {
    // A value no row expects, so a variable that leaves v untouched is caught.
    int32_t v = -12345;
    EXPECT_TRUE(ParamRegistry::TryGet<int32_t>(c.name, v)) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
  }
  for (const auto& c : kDoubles) {
    double v = -1;
    EXPECT_TRUE(ParamRegistry::TryGet<double>(c.name, v)) << c.name;
    EXPECT_DOUBLE_EQ(v, c.value) << c.name;
  }
  for (const auto& c : kTexts) {
    ParamRegistry::Text v;
    EXPECT_TRUE(ParamRegistry::TryGet<std::string>(c.name, v)) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
  }
}

TEST_F(StrategyVariablesTest, FreshPlayerAndEdgeValues) {
  // No purchase, no stored install time (it reads as now), no plug-in.
  TestDevice::Reset();
  // With no purchase u_rfm_recency reads 100, not 0, which would mean a payment today. The install
  // time reading as now gives 0 days and today's date.
  const IntCase ints[] = {{"u_rfm_recency", 100}, {"u_rfm_recency_first", 0}, {"u_day", 0},
                          {"cg_install_data", 20250310}, {"cg_version_code", 0}, {"cg_android_version", 0},
                          {"u_online_times", 0}, {"c_lv_revive_times", 0}};
  for (const auto& c : ints) {
    int32_t v = -1;
    ParamRegistry::TryGet<int32_t>(c.name, v);
    EXPECT_EQ(v, c.value) << c.name;
  }
  double price = -1;
  ParamRegistry::TryGet<double>("u_lv_time_nsg_price_1", price);
  EXPECT_EQ(price, 0.0);
  ParamRegistry::Text text;
  // No platform is no value, while the country is a present text; callers have to tell the two
  // apart.
  ParamRegistry::TryGet<std::string>("cg_platform", text);
  EXPECT_EQ(text, std::nullopt);
  ParamRegistry::TryGet<std::string>("cg_country", text);
  EXPECT_EQ(text, std::optional<std::string>(""));

  // Level suffix, minutes truncation, the ISO-less week of the year (UTC).
  struct { int level; int suffix; } levels[] = {{37, 7}, {40, 0}};
  for (auto l : levels) {
    PlayerDataStore::SetInt(K::CurLevel, l.level);
    int32_t v = -1;
    ParamRegistry::TryGet<int32_t>("u_lv_suffix", v);
    EXPECT_EQ(v, l.suffix);
  }
  for (auto [secs, minutes] : {std::pair{59.f, 0}, std::pair{60.f, 1}}) {
    PlayerDataStore::SetFloat(K::GameTimeDaily, secs);
    int32_t v = -1;
    ParamRegistry::TryGet<int32_t>("today_online_times", v);
    EXPECT_EQ(v, minutes);
  }
  // Weeks begin on Sunday, and the days before a year's first Sunday are week 0: 1 January 2025 is
  // a Wednesday, hence 0. In 2024 week 1 opened on 7 January, and 30 December lies 51 full weeks
  // and a day later, hence 52. ISO numbering would give 1 for both dates.
  for (auto [date, week] : {std::pair{sys_days{year{2025} / 1 / 1}, 0}, std::pair{sys_days{year{2024} / 12 / 30}, 52}}) {
    h.clock().SetUtcNow(engine::DateTime(date) + hours(12));
    int32_t v = -1;
    ParamRegistry::TryGet<int32_t>("cg_current_utc_year_week", v);
    EXPECT_EQ(v, week);
  }
}

TEST_F(StrategyVariablesTest, SecondRegistrationFailsOnTheFirstName) {
  // SetUp has registered once already. The catch is written out because the message is checked
  // too: it has to name the first variable that was registered again.
  try {
    StrategyVariables::Register();
    FAIL() << "registered twice";
  } catch (const StrategyError& e) {
    EXPECT_NE(std::string(e.what()).find("u_ad_state"), std::string::npos);
  }
}

}  // namespace
