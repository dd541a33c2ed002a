/*
 * Gives event id 81 an inline definition that any source may include.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnShowGameCollectActivity{81};
}  // namespace GameEventIds
