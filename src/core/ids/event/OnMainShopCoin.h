/*
 * Binds OnMainShopCoin to event id 68 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnMainShopCoin{68};
}  // namespace GameEventIds
