/*
 * Binds OnEditorSelectEntity to event id 83 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnEditorSelectEntity{83};
}  // namespace GameEventIds
