/*
 * Binds OnExcuteBubbleFuncOver to event id 74 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnExcuteBubbleFuncOver{74};
}  // namespace GameEventIds
