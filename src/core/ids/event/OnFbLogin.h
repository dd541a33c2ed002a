/*
 * Binds OnFbLogin to event id 59 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnFbLogin{59};
}  // namespace GameEventIds
