/*
 * Supplies event id 70, distinct from the main refresh event's 17.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnShowMain{70};
}  // namespace GameEventIds
