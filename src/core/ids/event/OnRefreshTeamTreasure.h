/*
 * Binds event id 51 to an inline constant evaluated at compile time.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshTeamTreasure{51};
}  // namespace GameEventIds
