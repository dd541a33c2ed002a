#pragma once
// The view id's type and its names, without the list of values (ViewId.h): what code that only
// stores or passes ids on needs, so that adding a view rebuilds only the code that names one.
#include <cstdint>
#include <string_view>

enum class ViewId : int32_t;

// The value name ("Main", "Pause"); "" for a value outside the enumeration.
std::string_view ViewIdName(ViewId id);
