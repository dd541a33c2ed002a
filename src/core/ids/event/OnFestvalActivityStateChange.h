/*
 * Binds OnFestvalActivityStateChange to event id 47 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnFestvalActivityStateChange{47};
}  // namespace GameEventIds
