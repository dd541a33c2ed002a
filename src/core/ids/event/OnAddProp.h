/*
 * Binds OnAddProp to event id 13 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnAddProp{13};
}  // namespace GameEventIds
