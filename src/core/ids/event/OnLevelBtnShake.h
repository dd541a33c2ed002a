/*
 * Binds OnLevelBtnShake to event id 63 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnLevelBtnShake{63};
}  // namespace GameEventIds
