/*
 * Fixes event id 34 as a compile-time constant shared by every includer.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshCup{34};
}  // namespace GameEventIds
