/*
 * Binds OnPauseMainLoop to event id 49 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnPauseMainLoop{49};
}  // namespace GameEventIds
