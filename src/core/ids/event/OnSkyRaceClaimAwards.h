/*
 * Binds event id 45 to a constant, next to mission claim event 44.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnSkyRaceClaimAwards{45};
}  // namespace GameEventIds
