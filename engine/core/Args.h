#pragma once
// Untyped argument arrays: what views, events and log lines pass around.
#include <any>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

using Args = std::vector<std::any>;

namespace detail {
template <typename T>
bool AnyToArithmetic(const std::any& a, T& out) {
  if constexpr (std::is_arithmetic_v<T>) {
#define ENGINE_ARGS_TRY(Type)                         \
  if (a.type() == typeid(Type)) {                     \
    out = static_cast<T>(std::any_cast<Type>(a));     \
    return true;                                      \
  }
    ENGINE_ARGS_TRY(int)
    ENGINE_ARGS_TRY(long)
    ENGINE_ARGS_TRY(long long)
    ENGINE_ARGS_TRY(unsigned)
    ENGINE_ARGS_TRY(unsigned long)
    ENGINE_ARGS_TRY(unsigned long long)
    ENGINE_ARGS_TRY(short)
    ENGINE_ARGS_TRY(float)
    ENGINE_ARGS_TRY(double)
    ENGINE_ARGS_TRY(bool)
#undef ENGINE_ARGS_TRY
  }
  return false;
}
}  // namespace detail

// Reads index i of an argument array as T. Gives `def` when the index is out of range,
// the slot is empty, or it holds another type. Arithmetic types convert between each other;
// enums are accepted from their own type or from an int.
template <typename T>
T ArgAt(const Args& args, size_t i, T def = T{}) {
  if (i >= args.size() || !args[i].has_value()) return def;
  const std::any& a = args[i];
  if (a.type() == typeid(T)) return std::any_cast<T>(a);
  if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    U u{};
    if (detail::AnyToArithmetic<U>(a, u)) return static_cast<T>(u);
  } else if constexpr (std::is_arithmetic_v<T>) {
    T v{};
    if (detail::AnyToArithmetic<T>(a, v)) return v;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (a.type() == typeid(const char*)) return std::string(std::any_cast<const char*>(a));
  }
  return def;
}

// True when index i exists and holds exactly a T.
template <typename T>
bool ArgIs(const Args& args, size_t i) {
  return i < args.size() && args[i].type() == typeid(T);
}

}  // namespace engine
