/*
 * Binds OnMapEditorCameraChange to event id 3 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnMapEditorCameraChange{3};
}  // namespace GameEventIds
