/*
 * Supplies event id 53 without pulling in any other event's header.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnRefreshGraduate{53};
}  // namespace GameEventIds
