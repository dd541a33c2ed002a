/*
 * Supplies event id 10 as an inline constant, defined once program-wide.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnShowAddStar{10};
}  // namespace GameEventIds
