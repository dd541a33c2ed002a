/*
 * Fixes event id 7 as a typed constant available at compile time.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnSaveMapSuccess{7};
}  // namespace GameEventIds
