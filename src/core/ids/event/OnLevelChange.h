/*
 * Binds OnLevelChange to event id 60 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnLevelChange{60};
}  // namespace GameEventIds
