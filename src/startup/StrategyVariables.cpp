/*
 * Publishes player, device and counter values in ParamRegistry under fixed names. What is stored
 * is a getter, not a value, so each read reflects the state at that moment. Int, Dbl and Txt fix
 * the registered type, and the key helpers build on them for values that sit directly in the
 * player data store. Other getters draw on day-by-day counter series, video play counts, the
 * native bridge or the game controller. Some names have a constant getter that answers 0 or empty
 * text.
 */
#include "src/startup/StrategyVariables.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Time.h"
#include "platform/NativeBridge.h"
#include "platform/SDKInterface.h"
#include "src/board/GameController.h"
#include "src/core/gameutil/Calendar.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/OnlineTimeTracker.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/ParamRegistry.h"

namespace {

using K = PlayerDataKey;
using Text = ParamRegistry::Text;
using DB = PlayerDataStore;

void Int(const std::string& name, std::function<int32_t()> getter) { ParamRegistry::Register<int32_t>(name, std::move(getter)); }
void Dbl(const std::string& name, std::function<double()> getter) { ParamRegistry::Register<double>(name, std::move(getter)); }
// The registered type is std::string, but the getter returns Text, which can also be nullopt; some
// getters below use that to give no value at all.
void Txt(const std::string& name, std::function<Text()> getter) { ParamRegistry::Register<std::string>(name, std::move(getter)); }

// The key is captured by value because the getter runs long after this helper has returned.
void IntKey(const std::string& name, K key) { Int(name, [key] { return DB::GetInt(key); }); }
// There is no boolean variable type here, so conditions compare against 1 and 0.
void BoolKey(const std::string& name, K key) { Int(name, [key] { return DB::GetBool(key) ? 1 : 0; }); }
void FloatKey(const std::string& name, K key) { Dbl(name, [key] { return static_cast<double>(DB::GetFloat(key)); }); }
void Zero(const std::string& name) { Int(name, [] { return 0; }); }
void EmptyText(const std::string& name) { Txt(name, [] { return Text(std::string()); }); }

engine::DateTime Now() { return engine::Time::Now(); }
engine::DateTime DateOf(K key) { return DB::GetDateTime(key, true); }

// Calendar days from `from` to `to`.
int DaysFromTo(engine::DateTime from, engine::DateTime to) { return UIUtil::DaysBetween(to, from); }

// Whole seconds from `t` to now, truncated toward zero.
int32_t SecondsSince(engine::DateTime t) {
  // A time still ahead of now gives a negative result.
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(Now() - t).count());
}

int32_t WholeMinutes(double seconds) { return static_cast<int32_t>(static_cast<int64_t>(seconds) / 60); }

int32_t Sum(const char* series, int days) { return UserSegmentCounters::IntCounter().Sum(series, days); }
double SumF(const char* series, int days) { return UserSegmentCounters::FloatCounter().Sum(series, days); }
double MaxF(const char* series, int days) { return UserSegmentCounters::FloatCounter().Max(series, days); }

// When tryGet reports failure the result is empty text, not nullopt, and whatever it may have
// written to value is ignored.
Text Attribution(bool (*tryGet)(std::string&)) {
  std::string value;
  if (!tryGet(value)) return Text(std::string());
  return Text(std::move(value));
}

int32_t Plays(const char* placement) { return UserDataMgr::GetVideoPlayCount(placement); }

// Packs the date into one number whose order is the date order: year 2030, month 4, day 9 gives
// 20300000 + 400 + 9 = 20300409.
int32_t YearMonthDay(engine::DateTime t) {
  GameUtil::DateParts p = GameUtil::Parts(t);
  return p.year * 10000 + p.month * 100 + p.day;
}

}  // namespace

// The strings are lookup keys: renaming one leaves any table that uses the old name without a
// match. A new variable needs a unique name and a raised count for its type in the header.
void StrategyVariables::Register() {
  // Player state and totals.
  BoolKey("u_ad_state", K::HasRemoveAds);
  IntKey("u_rate_state", K::RateStar);
  EmptyText("u_tag");
  EmptyText("u_tag_list");
  // The two amounts are added as floats and widened afterwards, so the sum has float precision.
  Dbl("u_ltv", [] { return static_cast<double>(DB::GetFloat(K::TotalPay) + DB::GetFloat(K::TotalAdAmount)); });
  FloatKey("u_ad_ltv", K::TotalAdAmount);
  FloatKey("u_ad_ngs_ltv", K::InterstitialAdAmount);
  FloatKey("u_ad_video_ltv", K::VideoAdAmount);
  Zero("u_skill_level");
  // Stored as a float but published as an integer; the cast drops any fraction.
  Int("u_group_time", [] { return static_cast<int32_t>(DB::GetFloat(K::GroupTime)); });
  BoolKey("u_test_device", K::IsTestDevice);
  Txt("u_abtest", [] { return Text(DB::GetString(K::ABTest)); });
  IntKey("u_coin", K::Coin);
  IntKey("u_lv_max", K::CurLevel);
  // The last digit of the current level: 127 gives 7 and 130 gives 0.
  Int("u_lv_suffix", [] { return DB::GetInt(K::CurLevel) % 10; });
  IntKey("u_lv_times_start", K::EnterLevelCount);
  IntKey("u_lv_times_complete", K::WinCount);
  IntKey("u_lv_times_failed", K::FailCount);
  IntKey("u_lv_times_revive", K::ReviveCount);
  Int("u_day", [] { return DaysFromTo(DateOf(K::AppInstallTime), Now()); });
  IntKey("u_day_n", K::ActiveDays);
  IntKey("u_day_gap", K::LoginGap);
  Zero("u_day_cohort");
  Zero("u_iap_prediction");
  IntKey("u_iap_times", K::PayCount);
  FloatKey("u_iap_amount", K::TotalPay);
  FloatKey("u_iap_max", K::MaxPay);
  Txt("u_origin_network", [] { return Attribution(&UserDataMgr::TryGetChannel); });
  Txt("u_origin_campaign", [] { return Attribution(&UserDataMgr::TryGetCampaign); });
  Txt("u_origin_adgroup", [] { return Attribution(&UserDataMgr::TryGetAdGroup); });
  Txt("u_origin_creative", [] { return Attribution(&UserDataMgr::TryGetCreative); });
  Zero("u_tend_iap");
  Zero("u_tend_ad_video");
  Zero("u_tend_ad_ngs");
  Zero("u_rfm");
  Int("u_rfm_recency_first", [] { return DaysFromTo(DateOf(K::AppInstallTime), DateOf(K::PayTime)); });
  // 100 stands in when no payment time is stored, so such a player is not mistaken for one who
  // paid today, which gives 0. A payment exactly 100 days ago reads the same.
  Int("u_rfm_recency", [] { return DB::HasKey(K::PayTime) ? DaysFromTo(DateOf(K::PayTime), Now()) : 100; });
  // Passes -1 where the windowed variables pass a day count; u_lv_time_iap_d1 and u_lv_time_iap_d3
  // read this same series with 1 and 3.
  Int("u_rfm_frequency", [] { return Sum("u_rfm_frequency", -1); });
  Dbl("u_rfm_max", [] { return MaxF("u_rfm_max", -1); });
  Dbl("u_rfm_monetary", [] { return SumF("u_rfm_monetary", -1); });
  IntKey("u_ad_ngs_times", K::TotalInterstitialTimes);
  IntKey("u_ad_video_times", K::TotalVideoTimes);
  IntKey("u_open_times", K::OpenTimes);
  Int("u_online_times", [] { return WholeMinutes(OnlineTimeTracker::Instance().GetTotalOnlineTime()); });

  // Today's counters.
  IntKey("today_lv_times_complete", K::WinCountDaily);
  IntKey("today_lv_times_start", K::EnterLevelCountDaily);
  IntKey("today_ad_ngs_times", K::DailyInterstitialTimes);
  IntKey("today_ad_video_times", K::DailyVideoTimes);
  IntKey("today_iap_times", K::PayCountDaily);
  IntKey("today_open_times", K::OpenTimesDaily);
  Int("today_online_times", [] { return WholeMinutes(DB::GetFloat(K::GameTimeDaily)); });

  // Configuration and device facts.
  Int("cg_install_data", [] { return YearMonthDay(DateOf(K::AppInstallTime)); });
  // The return type is spelled out because nullopt and the platform value cannot be deduced to one
  // type. Without the native bridge this variable has no value.
  Txt("cg_platform", []() -> Text {
    if (!NativeBridge::IsAvailable()) return std::nullopt;
    return SDKInterface::GetPlatform();
  });
  // Unlike the platform, a country without the bridge is empty text, so the variable still has a
  // value.
  Txt("cg_country", [] {
    if (!NativeBridge::IsAvailable()) return Text(std::string());
    return Text(SDKInterface::GetCountry());
  });
  // The bridge is checked before the SDK is asked; without it the answer is 0.
  Int("cg_version_code", [] { return NativeBridge::IsAvailable() ? SDKInterface::GetAppVersionCode() : 0; });
  EmptyText("cg_tag");
  IntKey("cg_version_code_first", K::FirstVersionCode);
  IntKey("cg_device_memory", K::SystemMemory);
  Int("cg_android_version", [] { return NativeBridge::IsAvailable() ? SDKInterface::GetSystemVersion() : 0; });
  Txt("cg_lanuage", []() -> Text {
    if (!NativeBridge::IsAvailable()) return std::nullopt;
    return SDKInterface::GetLanguage();
  });
  Zero("cg_firebase_iap_prediction");
  Zero("cg_current_week");
  Zero("cg_current_day_hour");
  Int("cg_current_utc_year_week", [] { return GameUtil::GetWeekOfYear(engine::Time::UtcNow()); });
  // Computed against the clock on each read, so the gap keeps growing until a newer time is
  // stored.
  Int("cg_video_gap", [] { return SecondsSince(DateOf(K::LastVideoTime)); });
  Int("cg_ngs_gap", [] { return SecondsSince(DateOf(K::LastInterstitialTime)); });
  Int("cg_start_gap", [] { return SecondsSince(DateOf(K::LoginTime)); });
  Zero("cg_ad_is_load");

  // Day windows.
  for (int d : {1, 3, 5, 7}) Int("u_lv_times_complete_d" + std::to_string(d), [d] { return Sum("u_lv_times_complete_d7", d); });
  // All four windows read the one series named with d7; only the number of days differs. For d = 3
  // the name is u_lv_times_start_d3 and the getter sums 3 days of u_lv_times_start_d7. Each lambda
  // holds its own copy of d.
  for (int d : {1, 3, 5, 7}) Int("u_lv_times_start_d" + std::to_string(d), [d] { return Sum("u_lv_times_start_d7", d); });
  for (int d : {1, 3}) Int("u_lv_times_nsg_d" + std::to_string(d), [d] { return Sum("u_lv_times_nsg_d3", d); });
  for (int d : {1, 3}) Dbl("u_lv_time_nsg_ltv_d" + std::to_string(d), [d] { return SumF("u_lv_time_nsg_ltv_d3", d); });
  for (int d : {1, 3}) Int("u_lv_times_video_d" + std::to_string(d), [d] { return Sum("u_lv_times_video_d3", d); });
  for (int d : {1, 3}) Dbl("u_lv_time_video_ltv_d" + std::to_string(d), [d] { return SumF("u_lv_time_video_ltv_d3", d); });
  // Names count from 1 while the stored amounts count from 0, so u_lv_time_nsg_price_1 reads index
  // 0.
  for (int i : {0, 1, 2})
    Dbl("u_lv_time_nsg_price_" + std::to_string(i + 1), [i] { return static_cast<double>(UserDataMgr::GetInterstitialAdAmount(i)); });
  for (int i : {0, 1, 2})
    Dbl("u_lv_time_video_price_" + std::to_string(i + 1), [i] { return static_cast<double>(UserDataMgr::GetVideoAdAmount(i)); });
  // Takes its numbers from the series behind u_rfm_frequency, and the next line from the one
  // behind u_rfm_monetary, so a change to either series shows in both groups.
  for (int d : {1, 3}) Int("u_lv_time_iap_d" + std::to_string(d), [d] { return Sum("u_rfm_frequency", d); });
  for (int d : {1, 3}) Dbl("u_lv_time_iap_ltv_d" + std::to_string(d), [d] { return SumF("u_rfm_monetary", d); });
  for (int d : {1, 3}) Int("u_lv_time_open_d" + std::to_string(d), [d] { return Sum("u_lv_time_open_d3", d); });
  // Rounds down once, after summing: two days of 90 seconds give 180 / 60 = 3 minutes, where
  // rounding each day first would give 2.
  for (int d : {1, 3})
    Int("u_lv_time_online_d" + std::to_string(d), [d] { return static_cast<int32_t>(std::floor(SumF("u_lv_time_online_d3", d) / 60.0)); });

  // Level and offer counters.
  Int("c_iap_gap_lv", [] { return DB::GetInt(K::CurLevel) - DB::GetInt(K::PayLevel); });
  Zero("c_lv_consume");
  IntKey("c_lv_times_failed", K::CurLevelFailCount);
  IntKey("c_lv_times_winning", K::ContinuosWinningTimes);
  Zero("c_lv_difficulty");
  // The argument is the placement name under which video plays are counted; it differs from the
  // variable name in prefix and ending, so the two cannot be swapped.
  Int("c_lv_start_add_prop_times", [] { return Plays("v_lv_start_add_prop"); });
  Int("c_lv_revive_add_time_times", [] { return Plays("v_lv_revive_add_time"); });
  Int("c_lv_revive_shuffle_times", [] { return Plays("v_lv_revive_shuffle"); });
  // The sum of the two revive placements that are also published separately above.
  Int("c_lv_video_revive_times", [] { return Plays("v_lv_revive_add_time") + Plays("v_lv_revive_shuffle"); });
  Int("c_lv_complete_spin_times", [] { return Plays("v_lv_complete_spin"); });
  Int("c_get_life_times", [] { return Plays("v_get_life"); });
  Int("c_box_again_times", [] { return Plays("v_box_again"); });
  Int("c_turn_table_times", [] { return Plays("v_turn_table"); });
  Int("c_buy_prop_times", [] { return Plays("v_buy_prop"); });
  // The game controller's count of revives taken in the level being played (0 without a controller).
  Int("c_lv_revive_times", [] { return GameController::HasInstance() ? GameController::Instance().Revives : 0; });
}
