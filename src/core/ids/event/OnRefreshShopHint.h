/*
 * Binds event id 69 to a name, keeping the raw number here.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshShopHint{69};
}  // namespace GameEventIds
