/*
 * Supplies event id 37, one below the plain mission refresh event.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshSpaceMissionHint{37};
}  // namespace GameEventIds
