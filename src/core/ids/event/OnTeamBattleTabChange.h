/*
 * Supplies event id 78 as a compile-time constant with one definition.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnTeamBattleTabChange{78};
}  // namespace GameEventIds
