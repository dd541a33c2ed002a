/*
 * Supplies event id 43, distinct from the plain refresh event's 40.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshSkyRaceHint{43};
}  // namespace GameEventIds
