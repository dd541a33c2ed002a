/*
 * Gives event id 58 a single named definition for its users.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshVideoCoin{58};
}  // namespace GameEventIds
