/*
 * Fixes event id 8 under one name, so users avoid the raw number.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnShowFreezeTime{8};
}  // namespace GameEventIds
