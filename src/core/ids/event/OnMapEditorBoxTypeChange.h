/*
 * Binds OnMapEditorBoxTypeChange to event id 1 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnMapEditorBoxTypeChange{1};
}  // namespace GameEventIds
