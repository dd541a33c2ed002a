/*
 * Fixes event id 27, distinct from the team creation event's 23.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnTeamEditSuccess{27};
}  // namespace GameEventIds
