/*
 * Fixes event id 24 as a constant that needs no source file.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshTeamHint{24};
}  // namespace GameEventIds
