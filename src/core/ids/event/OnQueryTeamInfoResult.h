/*
 * Binds OnQueryTeamInfoResult to event id 28 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnQueryTeamInfoResult{28};
}  // namespace GameEventIds
