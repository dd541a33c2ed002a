/*
 * Binds event id 4, so a listener can tell it from cancel event 5.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnVideoAdOver{4};
}  // namespace GameEventIds
