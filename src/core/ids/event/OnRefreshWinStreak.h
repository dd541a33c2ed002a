/*
 * Supplies event id 52 on its own, so users include little else.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshWinStreak{52};
}  // namespace GameEventIds
