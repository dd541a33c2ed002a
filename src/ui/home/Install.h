#pragma once
// This subsystem's wiring: its view classes and controllers.
#include "src/core/GameContext.h"

namespace ui_home {

void Install(GameContext& game);

}  // namespace ui_home
