/*
 * Binds event id 46; the view SpaceMissionRank is numbered separately, as 68.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId ShowSpaceMissionRank{46};
}  // namespace GameEventIds
