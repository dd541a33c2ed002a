/*
 * Binds OnGroupDataResponse to event id 15 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnGroupDataResponse{15};
}  // namespace GameEventIds
