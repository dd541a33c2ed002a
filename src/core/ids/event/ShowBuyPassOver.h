/*
 * Supplies event id 91; the view BuyPassOver has its own number, 97.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId ShowBuyPassOver{91};
}  // namespace GameEventIds
