/*
 * Binds OnLeaveTeamSuccess to event id 22 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnLeaveTeamSuccess{22};
}  // namespace GameEventIds
