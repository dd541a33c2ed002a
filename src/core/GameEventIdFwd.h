#pragma once
// The game event id's type and its names, without the list of ids (GameEventId.h): what code that
// only stores or passes ids on needs, so that adding an event rebuilds only the code that names one.
#include <string>

enum class GameEventId : int;

// The id's name ("OnMainPop"); a number that names no id gives its decimal digits.
std::string GameEventIdName(GameEventId id);
