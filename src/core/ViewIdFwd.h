#pragma once
// The view id's type and its names. An id is a number: each value is a constant in a header of its
// own, src/core/ids/view/<Name>.h (`ViewIds::Main`), so that a new view rebuilds only the name table
// (ViewId.cpp) and the code that names it. A new view takes the next free number (the table in
// ViewId.cpp lists them in order), gets its header and its row in that table; a number, once
// given, never changes (save files and analytics keep them).
#include <cstdint>
#include <string_view>

enum class ViewId : int32_t;

namespace ViewIds {
inline constexpr ViewId None{0};
}  // namespace ViewIds

// The value name ("Main", "Pause"); "" for a number that names no view.
std::string_view ViewIdName(ViewId id);

// One past the largest view number: every view's number is below it.
int ViewIdCount();
