/*
 * Binds OnGameComboChange to event id 11 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnGameComboChange{11};
}  // namespace GameEventIds
