#pragma once
// This subsystem's wiring: its view classes and controllers.
#include "src/core/GameContext.h"

namespace ui_main {

void Install(GameContext& game);
// Only the fly effect on the open fly view (tests that fly rewards without the whole wiring).
void InstallFlyView();

}  // namespace ui_main
