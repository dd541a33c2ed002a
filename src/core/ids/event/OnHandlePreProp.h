/*
 * Binds OnHandlePreProp to event id 80 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnHandlePreProp{80};
}  // namespace GameEventIds
