/*
 * Gives event id 40 its own constant, separate from hint 43 and rank 42.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshSkyRace{40};
}  // namespace GameEventIds
