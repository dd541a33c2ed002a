/*
 * Binds OnGoldPortraitChange to event id 14 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnGoldPortraitChange{14};
}  // namespace GameEventIds
