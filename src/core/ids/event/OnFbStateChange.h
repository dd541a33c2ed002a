/*
 * Binds OnFbStateChange to event id 64 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnFbStateChange{64};
}  // namespace GameEventIds
