/*
 * Binds OnPortraitChange to event id 65 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnPortraitChange{65};
}  // namespace GameEventIds
