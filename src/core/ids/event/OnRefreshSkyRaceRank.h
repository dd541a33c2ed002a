/*
 * Binds event id 42 to a constant, distinct from 40 and 43.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshSkyRaceRank{42};
}  // namespace GameEventIds
