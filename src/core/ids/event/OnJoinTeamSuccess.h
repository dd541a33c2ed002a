/*
 * Binds OnJoinTeamSuccess to event id 21 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnJoinTeamSuccess{21};
}  // namespace GameEventIds
