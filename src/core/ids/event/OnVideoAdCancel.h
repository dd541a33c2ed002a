/*
 * Supplies event id 5, keeping cancellation distinct from the over event, 4.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnVideoAdCancel{5};
}  // namespace GameEventIds
