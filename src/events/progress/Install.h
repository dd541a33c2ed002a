#pragma once
// This subsystem's wiring: the season pass, endless treasure and collect activity managers behind
// their ports and the ticker's sources, and its view classes and controllers.
#include "src/core/GameContext.h"

namespace events_progress {

void Install(GameContext& game);

}  // namespace events_progress
