/*
 * Binds OnActivityCollectShowAward to event id 61 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnActivityCollectShowAward{61};
}  // namespace GameEventIds
