/*
 * Fixes event id 29 as a typed constant, one object program-wide.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshFreeLife{29};
}  // namespace GameEventIds
