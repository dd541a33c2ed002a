#pragma once
// Composite formatting of "{0}"-style texts: "{0}", "{1:D2}", "{0:N0}", "{0:F2}", "{0,5}", "{{" and "}}".
// It never throws: a bad format or a missing argument leaves the placeholder text as written.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/Args.h"

namespace engine {

std::string FormatComposite(std::string_view format, const Args& args);

// One value with an optional format pattern ("D2", "N0", "F1", "X", "P0", ...). Unknown types give "".
std::string FormatValue(const std::any& value, std::string_view pattern = {});

// Lets a type (for example an enum) take part in FormatValue.
void RegisterValueFormatter(std::type_index type, std::function<std::string(const std::any&, std::string_view)> fn);

template <typename T>
void RegisterValueFormatter(std::function<std::string(const T&, std::string_view)> fn) {
  RegisterValueFormatter(std::type_index(typeid(T)),
                         [fn](const std::any& a, std::string_view pattern) { return fn(std::any_cast<const T&>(a), pattern); });
}

}  // namespace engine
