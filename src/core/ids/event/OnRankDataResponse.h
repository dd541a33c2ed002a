/*
 * Binds OnRankDataResponse to event id 16 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRankDataResponse{16};
}  // namespace GameEventIds
