#pragma once
// This subsystem's wiring: its view classes and controllers.
#include "src/core/GameContext.h"

namespace teams {

void Install(GameContext& game);
// The handlers that book the team events from a level's result (Install adds them).
void InstallLevelResults(GameContext& game = GameContext::Current());

}  // namespace teams
