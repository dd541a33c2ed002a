/*
 * Binds event id 55 to a typed constant usable at compile time.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshEndlessTreasure{55};
}  // namespace GameEventIds
