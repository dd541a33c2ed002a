/*
 * Binds OnQueryUserTeamDataResult to event id 31 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnQueryUserTeamDataResult{31};
}  // namespace GameEventIds
