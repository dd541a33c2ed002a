/*
 * Fixes event id 44, distinct from the sky race claim event's 45.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnSpaceMissionClaimAwards{44};
}  // namespace GameEventIds
