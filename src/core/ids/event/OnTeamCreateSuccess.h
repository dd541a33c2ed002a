/*
 * Binds event id 23 to a constant, distinct from edit event 27.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnTeamCreateSuccess{23};
}  // namespace GameEventIds
