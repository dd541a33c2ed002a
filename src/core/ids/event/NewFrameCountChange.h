/*
 * Binds NewFrameCountChange to event id 92 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId NewFrameCountChange{92};
}  // namespace GameEventIds
