/*
 * Binds event id 85 to a typed constant with no runtime setup.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnShowCombo{85};
}  // namespace GameEventIds
