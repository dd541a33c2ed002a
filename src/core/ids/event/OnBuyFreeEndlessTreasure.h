/*
 * Binds OnBuyFreeEndlessTreasure to event id 76 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnBuyFreeEndlessTreasure{76};
}  // namespace GameEventIds
