/*
 * Binds OnMapEditorSelectBox to event id 2 as one shared inline constant.
 */
#pragma once
#include "src/core/GameEventIdFwd.h"

namespace GameEventIds {
inline constexpr GameEventId OnMapEditorSelectBox{2};
}  // namespace GameEventIds
