/*
 * Binds OnEnterGame to event id 86 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnEnterGame{86};
}  // namespace GameEventIds
