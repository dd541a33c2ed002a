#pragma once
// This subsystem's wiring: the season pass, endless treasure and collect activity managers behind
// their ports and the ticker's sources, and its view classes and controllers.
#include "src/core/GameContext.h"

namespace events_progress {

void Install(GameContext& game);
// The handlers that book this folder's events from a level's result (Install adds them).
void InstallLevelResults(GameContext& game = GameContext::Current());

}  // namespace events_progress
