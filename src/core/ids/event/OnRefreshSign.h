/*
 * Fixes event id 57 at compile time for any source including it.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshSign{57};
}  // namespace GameEventIds
