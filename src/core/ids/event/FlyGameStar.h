/*
 * Binds FlyGameStar to event id 90 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId FlyGameStar{90};
}  // namespace GameEventIds
