/*
 * Binds LevelResult to event id 95 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId LevelResult{95};
}  // namespace GameEventIds
