/*
 * Binds OnFpsStateChange to event id 72 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnFpsStateChange{72};
}  // namespace GameEventIds
