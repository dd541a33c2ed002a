/*
 * Gives event id 9 a typed constant shared by its users.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnStartGame{9};
}  // namespace GameEventIds
