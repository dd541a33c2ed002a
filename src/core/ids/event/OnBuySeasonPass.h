/*
 * Binds OnBuySeasonPass to event id 75 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnBuySeasonPass{75};
}  // namespace GameEventIds
