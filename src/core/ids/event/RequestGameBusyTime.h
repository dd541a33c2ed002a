/*
 * Gives event id 93 a constant, distinct from busy count request 94.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId RequestGameBusyTime{93};
}  // namespace GameEventIds
