/*
 * Binds OnMainPop to event id 19 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnMainPop{19};
}  // namespace GameEventIds
