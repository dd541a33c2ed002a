/*
 * Binds event id 32 to an inline constant, so including it twice is harmless.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshLava{32};
}  // namespace GameEventIds
