#pragma once
// Named per-day series of ints or floats, newest day first (index 0 is today, index i is i days
// ago), stored as comma-joined lists in the player data store. All counters of one value type share
// one registry, in registration order, kept in the current GameContext.
//
//   auto& c = UserSegmentCounters::IntCounter();
//   c.AddToday("u_lv_times_start_d7", 1);
//   int lastThree = c.Sum("u_lv_times_start_d7", 3);
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "src/core/GameContext.h"
#include "src/player/PlayerDataKey.h"

template <typename T>
class DailyCounter {
 public:
  using Aggregator = std::function<T(T current, T added)>;
  using Loader = std::function<std::vector<T>(PlayerDataKey)>;
  using Saver = std::function<void(PlayerDataKey, const std::vector<T>&)>;

  struct Series {
    std::string name;
    int window = 0;
    PlayerDataKey key = PlayerDataKey::None;
    std::vector<T> values;
    Aggregator aggregator;  // none: the counter's default
  };

  DailyCounter(Loader load, Saver save, Aggregator defaultAggregator)
      : load_(std::move(load)), save_(std::move(save)), default_(std::move(defaultAggregator)) {
    if constexpr (!std::is_same_v<T, int> && !std::is_same_v<T, float>)
      throw std::invalid_argument(std::string("不支持类型") + typeid(T).name());
  }

  // Adds a series unless one of that name exists: loads its values, then saves them.
  void Register(std::string name, int window, PlayerDataKey key, Aggregator aggregator = {}) {
    for (const auto& s : Registry())
      if (s->name == name) return;
    auto s = std::make_shared<Series>();
    s->name = std::move(name);
    s->window = window;
    s->key = key;
    s->aggregator = std::move(aggregator);
    s->values = load_ ? load_(key) : std::vector<T>{};
    Registry().push_back(s);
    Save(*s);
  }

  void AddToday(std::string_view name, T value) {
    Series& s = Find(name);
    if (s.values.empty()) s.values.push_back(T{});
    s.values[0] = s.aggregator ? s.aggregator(s.values[0], value) : default_(s.values[0], value);
    Save(s);
  }

  // The default aggregator folded over the first n values (all when n < 0), from 0.
  T Sum(std::string_view name, int n) {
    const Series& s = Find(name);
    const size_t count = n < 0 ? s.values.size() : std::min(s.values.size(), static_cast<size_t>(n));
    T acc{};
    for (size_t i = 0; i < count; ++i) acc = default_(acc, s.values[i]);
    return acc;
  }

  // The largest of the first n values (all when n < 0), from 0.
  T Max(std::string_view name, int n) {
    const Series& s = Find(name);
    const size_t count = n < 0 ? s.values.size() : std::min(s.values.size(), static_cast<size_t>(n));
    T best{};
    for (size_t i = 0; i < count; ++i) best = std::max(best, s.values[i]);
    return best;
  }

  // Moves every series of this value type by `days`: the value of i days ago goes to i + days.
  void ShiftDays(int days) {
    if (days <= 0) return;
    for (const auto& sp : Registry()) {
      Series& s = *sp;
      const long long n = static_cast<long long>(s.values.size());
      const long long target = std::min<long long>(std::max(1, s.window), n + days);
      while (static_cast<long long>(s.values.size()) < target) s.values.push_back(T{});
      const long long len = static_cast<long long>(s.values.size());
      for (long long i = n - 1; i >= 0; --i) {
        if (i + days < len) s.values[static_cast<size_t>(i + days)] = s.values[static_cast<size_t>(i)];
        s.values[static_cast<size_t>(i)] = T{};
      }
      Save(s);
    }
  }

  Series& Find(std::string_view name) {
    for (const auto& s : Registry())
      if (s->name == name) return *s;
    throw std::out_of_range(std::string(name) + "未注册");
  }
  bool Has(std::string_view name) const {
    for (const auto& s : Registry())
      if (s->name == name) return true;
    return false;
  }

  // Every registered series of this value type.
  static std::vector<std::shared_ptr<Series>>& Registry() { return GameContext::Current().Get<SeriesList>().series; }

 private:
  struct SeriesList {
    std::vector<std::shared_ptr<Series>> series;
  };
  void Save(const Series& s) {
    if (save_) save_(s.key, s.values);
  }
  Loader load_;
  Saver save_;
  Aggregator default_;
};
