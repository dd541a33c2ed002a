#pragma once
// This subsystem's wiring: the race managers behind their ports, and the views.
#include "src/core/GameContext.h"

namespace events_races {

void Install(GameContext& game);

}  // namespace events_races
