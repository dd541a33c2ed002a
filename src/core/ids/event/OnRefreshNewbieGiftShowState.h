/*
 * Fixes event id 84 as a typed compile-time constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshNewbieGiftShowState{84};
}  // namespace GameEventIds
