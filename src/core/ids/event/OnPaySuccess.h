/*
 * Binds OnPaySuccess to event id 6 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnPaySuccess{6};
}  // namespace GameEventIds
