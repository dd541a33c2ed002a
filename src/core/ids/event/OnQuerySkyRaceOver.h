/*
 * Binds OnQuerySkyRaceOver to event id 41 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnQuerySkyRaceOver{41};
}  // namespace GameEventIds
