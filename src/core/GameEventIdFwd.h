#pragma once
// The game event id's type and its names. An id is a number: each value is a constant in a header
// of its own, src/core/ids/event/<Name>.h (`GameEventIds::OnMainPop`), so that a new event rebuilds
// only the name table (GameEventId.cpp) and the code that names it. A new event takes the next free
// number (the table in GameEventId.cpp lists them in order), gets its header and its row in that
// table; a number, once given, never changes.
#include <string>

enum class GameEventId : int;

namespace GameEventIds {
inline constexpr GameEventId None{0};
}  // namespace GameEventIds

// The id's name ("OnMainPop"); a number that names no id gives its decimal digits.
std::string GameEventIdName(GameEventId id);
