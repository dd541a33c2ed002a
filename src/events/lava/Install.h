#pragma once
// This subsystem's wiring: the lava manager behind its port, the ticker's source and the daily
// flag reset; the awards popup; and the other view classes and controllers.
#include "src/core/GameContext.h"

namespace events_lava {

void Install(GameContext& game);
// The handlers that book this folder's events from a level's result (Install adds them).
void InstallLevelResults(GameContext& game = GameContext::Current());

}  // namespace events_lava
