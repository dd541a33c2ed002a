#pragma once
// The strategy variables: four tables (int, float, double, text) from a name to a getter.
// No value is stored: every lookup calls the getter, so a condition sees the value of that moment.
// The tables live in the current GameContext: a new context starts with none registered.
#include <algorithm>
#include <cstdint>
#include <vector>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "src/core/GameContext.h"
#include "src/player/strategy/StrategyError.h"

class ParamRegistry {
 public:
  // A text variable may be absent.
  using Text = std::optional<std::string>;

  // The value type of each table: the text table's getters return Text.
  template <typename T>
  struct Value { using type = T; };

  // Register<int32_t>, Register<float>, Register<double>, Register<std::string> (getter returns Text).
  // Fails with "注册参数名字为空", "参数获取方法为空" or "参数{0}已经被注册"; the registry is then unchanged.
  template <typename T>
  static void Register(const std::string& name, std::function<typename Value<T>::type()> getter);

  // True and the getter's current value when the name is in T's table; false and the default
  // otherwise. A failure inside the getter passes through.
  template <typename T>
  static bool TryGet(std::string_view name, typename Value<T>::type& value);

  // The names of T's table, sorted (tools).
  template <typename T>
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& [name, getter] : TableOf<T>()) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  template <typename V>
  using Table = std::unordered_map<std::string, std::function<V()>, Hash, std::equal_to<>>;

  template <typename V>
  struct Tables {
    Table<V> table;
  };
  template <typename T>
  static Table<typename Value<T>::type>& TableOf() {
    return GameContext::Current().Get<Tables<typename Value<T>::type>>().table;
  }
};

template <>
struct ParamRegistry::Value<std::string> { using type = ParamRegistry::Text; };

template <typename T>
void ParamRegistry::Register(const std::string& name, std::function<typename Value<T>::type()> getter) {
  static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
                    std::is_same_v<T, std::string>,
                "strategy variables are int32_t, float, double or std::string");
  if (name.empty()) throw StrategyError("注册参数名字为空");
  if (!getter) throw StrategyError("参数获取方法为空");
  auto& table = TableOf<T>();
  if (table.find(name) != table.end()) throw StrategyError("参数" + name + "已经被注册");
  table.emplace(name, std::move(getter));
}

template <typename T>
bool ParamRegistry::TryGet(std::string_view name, typename Value<T>::type& value) {
  value = typename Value<T>::type{};
  auto& table = TableOf<T>();
  auto it = table.find(name);
  if (it == table.end()) return false;
  value = it->second();
  return true;
}
