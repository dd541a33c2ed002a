/*
 * Gives event id 20 a typed name, initialised at compile time.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnTeamStateChange{20};
}  // namespace GameEventIds
