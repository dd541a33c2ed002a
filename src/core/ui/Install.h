#pragma once
// The screen and localisation layer's wiring: countdown texts through the localised formats, the scene
// switcher's screen facts.
#include "src/core/GameContext.h"

namespace core_ui {

void Install(GameContext& game);

}  // namespace core_ui
