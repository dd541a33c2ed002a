/*
 * Gives event id 17 a name that senders and listeners can share.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshMain{17};
}  // namespace GameEventIds
