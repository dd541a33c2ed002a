#pragma once
// This subsystem's wiring: its view classes and controllers.
#include "src/core/GameContext.h"

namespace teams {

void Install(GameContext& game);

}  // namespace teams
