/*
 * Binds OnGoodsEliminate to event id 89 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnGoodsEliminate{89};
}  // namespace GameEventIds
