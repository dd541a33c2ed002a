/*
 * Binds OnQueryTeamBattleResponse to event id 30 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnQueryTeamBattleResponse{30};
}  // namespace GameEventIds
