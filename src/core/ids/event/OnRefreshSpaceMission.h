/*
 * Fixes event id 38, distinct from the related hint 37 and rank 36.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshSpaceMission{38};
}  // namespace GameEventIds
