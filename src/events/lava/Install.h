#pragma once
// This subsystem's wiring: its view classes and controllers (stand-ins until it is built).
#include "src/core/GameContext.h"

namespace events_lava {

void Install(GameContext& game);

}  // namespace events_lava
