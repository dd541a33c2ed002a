/*
 * Gives event id 54 one inline definition that many sources can include.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshDuration{54};
}  // namespace GameEventIds
