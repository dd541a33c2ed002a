#pragma once
// This subsystem's wiring: its view classes and controllers (stand-ins until it is built).
#include "src/core/GameContext.h"

namespace ui_main {

void Install(GameContext& game);

}  // namespace ui_main
