/*
 * Supplies event id 25 as a typed constant, distinct from hint event 24.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshTeamMsg{25};
}  // namespace GameEventIds
