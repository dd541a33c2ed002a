/*
 * Gives event id 18 a name in the shared event namespace.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnSearchTeamEmpty{18};
}  // namespace GameEventIds
