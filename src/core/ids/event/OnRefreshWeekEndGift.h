/*
 * Fixes event id 56 as a typed constant with one shared definition.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshWeekEndGift{56};
}  // namespace GameEventIds
