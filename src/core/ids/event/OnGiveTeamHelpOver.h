/*
 * Binds OnGiveTeamHelpOver to event id 26 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnGiveTeamHelpOver{26};
}  // namespace GameEventIds
