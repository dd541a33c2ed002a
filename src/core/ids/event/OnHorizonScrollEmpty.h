/*
 * Binds OnHorizonScrollEmpty to event id 73 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnHorizonScrollEmpty{73};
}  // namespace GameEventIds
