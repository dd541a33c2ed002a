/*
 * Keeps per-day series of payments, level plays, ads, app opens and online time, and turns them
 * into the user properties sent to analytics. Two counters, one of ints and one of floats, live in
 * the current GameContext and keep their lists in PlayerDataStore as comma-separated values. Init
 * binds each series name to a window length and a storage key, and ComputeProperties reads the
 * series back by those same names. RollDays takes the properties before and after shifting both
 * counters and sends the ones that differ.
 */
#include "src/player/counters/UserSegmentCounters.h"

#include <cmath>

#include "platform/SDKInterface.h"
#include "src/player/PlayerDataStore.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {

// The two counters, made with their store functions on first use.
struct Counters {
  DailyCounter<int> ints{[](K key) {
                           auto list = PDS::GetIntList(key, ',');
                           // An empty stored list becomes a single zero and is written back at
                           // once, so the caller gets at least one entry and the store holds the
                           // same list.
                           if (list.empty()) {
                             list.push_back(0);
                             PDS::SetIntList(list, key, ",");
                           }
                           return list;
                         },
                         [](K key, const std::vector<int>& list) { PDS::SetIntList(list, key, ","); },
                         [](int a, int b) { return a + b; }};
  DailyCounter<float> floats{[](K key) {
                               auto list = PDS::GetFloatList(key, ',');
                               if (list.empty()) {
                                 list.push_back(0.f);
                                 PDS::SetFloatList(list, key, ",");
                               }
                               return list;
                             },
                             [](K key, const std::vector<float>& list) { PDS::SetFloatList(list, key, ","); },
                             [](float a, float b) { return a + b; }};
};

Counters& Get() { return GameContext::Current().Get<Counters>(); }

}  // namespace

DailyCounter<int>& UserSegmentCounters::IntCounter() { return Get().ints; }
DailyCounter<float>& UserSegmentCounters::FloatCounter() { return Get().floats; }

void UserSegmentCounters::Init() {
  auto& i = IntCounter();
  auto& f = FloatCounter();
  // Passed for u_rfm_max alone, whose entries combine by the larger value: payments of 5 and 3
  // give 5, where the adding function given to the counter would give 8.
  auto maxOf = [](float a, float b) { return std::max(a, b); };
  i.Register("u_rfm_frequency", 30, K::D30PayTimes);
  f.Register("u_rfm_max", 30, K::D30PayMax, maxOf);
  f.Register("u_rfm_monetary", 30, K::D30Pay);
  i.Register("u_lv_times_complete_d7", 7, K::D7WinLevelCount);
  i.Register("u_lv_times_start_d7", 7, K::D7EnterLevelCount);
  i.Register("u_lv_times_nsg_d3", 3, K::D3InterstitialCount);
  f.Register("u_lv_time_nsg_ltv_d3", 3, K::D3InterstitialAdAmount);
  i.Register("u_lv_times_video_d3", 3, K::D3VideoCount);
  f.Register("u_lv_time_video_ltv_d3", 3, K::D3VideoAdAmount);
  i.Register("u_lv_time_open_d3", 3, K::D3OpenTimes);
  f.Register("u_lv_time_online_d3", 3, K::D3GameTime);
}

// RollDays compares two results of this method index by index, so names, order and value types
// must not depend on the stored data.
std::vector<UserSegmentCounters::Property> UserSegmentCounters::ComputeProperties() {
  auto& i = IntCounter();
  auto& f = FloatCounter();
  std::vector<Property> out;
  // A series is looked up by its registered name, which carries its longest window, while the
  // property name is the prefix plus the day count: "u_lv_times_start_d" with 3 gives
  // "u_lv_times_start_d3".
  auto ints = [&](const char* series, const char* prefix, std::initializer_list<int> days) {
    for (int d : days) out.push_back({std::string(prefix) + std::to_string(d), i.Sum(series, d)});
  };
  auto floats = [&](const char* series, const char* prefix, std::initializer_list<int> days) {
    for (int d : days) out.push_back({std::string(prefix) + std::to_string(d), f.Sum(series, d)});
  };
  out.push_back({"u_rfm_frequency", i.Sum("u_rfm_frequency", -1)});
  out.push_back({"u_rfm_max", f.Max("u_rfm_max", -1)});
  out.push_back({"u_rfm_monetary", f.Sum("u_rfm_monetary", -1)});
  ints("u_lv_times_complete_d7", "u_lv_times_complete_d", {1, 3, 5, 7});
  ints("u_lv_times_start_d7", "u_lv_times_start_d", {1, 3, 5, 7});
  ints("u_lv_times_nsg_d3", "u_lv_times_nsg_d", {1, 3});
  floats("u_lv_time_nsg_ltv_d3", "u_lv_time_nsg_ltv_d", {1, 3});
  ints("u_lv_times_video_d3", "u_lv_times_video_d", {1, 3});
  floats("u_lv_time_video_ltv_d3", "u_lv_time_video_ltv_d", {1, 3});
  // The 1 and 3 day purchase properties read the 30-day payment series, so payments are not stored
  // a second time.
  ints("u_rfm_frequency", "u_lv_time_iap_d", {1, 3});
  floats("u_rfm_monetary", "u_lv_time_iap_ltv_d", {1, 3});
  ints("u_lv_time_open_d3", "u_lv_time_open_d", {1, 3});
  // The series holds seconds and the property whole minutes, rounded down: 119 s gives 1.
  for (int d : {1, 3})
    out.push_back({"u_lv_time_online_d" + std::to_string(d),
                   static_cast<int>(std::floor(f.Sum("u_lv_time_online_d3", d) / 60.f))});
  return out;
}

void UserSegmentCounters::RollDays(int days) {
  if (days <= 0) return;
  // Must be taken before the shifts, which change the sums it reads.
  const auto before = ComputeProperties();
  IntCounter().ShiftDays(days);
  FloatCounter().ShiftDays(days);
  const auto after = ComputeProperties();
  for (size_t k = 0; k < after.size() && k < before.size(); ++k) {
    bool changed = false;
    // Both lists hold the same type at one index, so testing `after` is enough for both std::get
    // calls. Floats count as equal when they differ by less than 0.000001.
    if (std::holds_alternative<int>(after[k].value))
      changed = std::get<int>(after[k].value) != std::get<int>(before[k].value);
    else
      changed = !(std::fabs(std::get<float>(after[k].value) - std::get<float>(before[k].value)) < 0.000001f);
    if (!changed) continue;
    const Property& p = after[k];
    SDKInterface::SetTa([&](TaProperties& props) {
      if (std::holds_alternative<int>(p.value)) props.Add(p.name, std::get<int>(p.value));
      else props.Add(p.name, std::get<float>(p.value));
    });
  }
}
