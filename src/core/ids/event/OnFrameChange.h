/*
 * Binds OnFrameChange to event id 66 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnFrameChange{66};
}  // namespace GameEventIds
