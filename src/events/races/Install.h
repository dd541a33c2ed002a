#pragma once
// This subsystem's wiring: the race managers behind their ports, and the views.
#include "src/core/GameContext.h"

namespace events_races {

void Install(GameContext& game);
// The handlers that book this folder's events from a level's result (Install adds them).
void InstallLevelResults(GameContext& game = GameContext::Current());

}  // namespace events_races
