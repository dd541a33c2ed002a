/*
 * Binds OnEndlessTreasure2ShowClaimAward to event id 77 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnEndlessTreasure2ShowClaimAward{77};
}  // namespace GameEventIds
