/*
 * Binds OnNameChange to event id 67 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnNameChange{67};
}  // namespace GameEventIds
