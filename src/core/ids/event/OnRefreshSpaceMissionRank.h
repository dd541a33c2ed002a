/*
 * Binds event id 36 to an inline constant, distinct from 37 and 38.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshSpaceMissionRank{36};
}  // namespace GameEventIds
