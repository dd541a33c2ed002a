/*
 * Fixes event id 94, distinct from the busy time request's 93.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId RequestGameBusyCount{94};
}  // namespace GameEventIds
