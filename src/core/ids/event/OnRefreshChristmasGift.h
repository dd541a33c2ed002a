/*
 * Binds OnRefreshChristmasGift to event id 50 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshChristmasGift{50};
}  // namespace GameEventIds
