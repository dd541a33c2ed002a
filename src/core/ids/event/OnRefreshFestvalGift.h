/*
 * Reserves number 48 for this event; the spelling is part of the identifier.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshFestvalGift{48};
}  // namespace GameEventIds
