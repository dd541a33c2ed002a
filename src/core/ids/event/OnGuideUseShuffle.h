/*
 * Binds OnGuideUseShuffle to event id 88 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnGuideUseShuffle{88};
}  // namespace GameEventIds
