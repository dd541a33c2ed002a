/*
 * Gives event id 35 a typed name with one shared definition.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshTeamBattle{35};
}  // namespace GameEventIds
