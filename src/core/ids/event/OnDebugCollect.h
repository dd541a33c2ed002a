/*
 * Binds OnDebugCollect to event id 62 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnDebugCollect{62};
}  // namespace GameEventIds
