/*
 * Binds OnGuideGoodsEliminateOver to event id 79 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnGuideGoodsEliminateOver{79};
}  // namespace GameEventIds
