/*
 * Binds OnGameProChange to event id 12 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnGameProChange{12};
}  // namespace GameEventIds
