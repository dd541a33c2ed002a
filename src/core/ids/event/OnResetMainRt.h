/*
 * Binds event id 71 to an inline constant shared between translation units.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnResetMainRt{71};
}  // namespace GameEventIds
