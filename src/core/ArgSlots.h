#pragma once
// Reading one slot of an untyped argument array as a typed field, shared by the typed events and the
// typed view parameters: the rules of engine::ArgAt (numbers convert between each other, an enum
// takes its number, a string takes a C string), telling whether the slot fit.
#include <any>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Args.h"

namespace ArgSlots {

// The value type of a std::optional field; void for any other field.
template <class T>
struct OptionalValue {
  using type = void;
};
template <class T>
struct OptionalValue<std::optional<T>> {
  using type = T;
};

// Reads a slot as T, telling whether it could.
template <class T>
bool ReadSlot(const std::any& slot, T& out) {
  if (slot.type() == typeid(T)) {
    out = std::any_cast<const T&>(slot);
    return true;
  }
  if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> number{};
    if (!engine::detail::AnyToArithmetic(slot, number)) return false;
    out = static_cast<T>(number);
    return true;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return engine::detail::AnyToArithmetic(slot, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (slot.type() != typeid(const char*)) return false;
    const char* text = std::any_cast<const char*>(slot);
    out = text ? text : "";
    return true;
  } else {
    return false;
  }
}

}  // namespace ArgSlots
