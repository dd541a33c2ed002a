#pragma once
// This subsystem's wiring: remote configuration into the platform facade, and its view classes and
// controllers.
#include "src/core/GameContext.h"

namespace monetisation {

void Install(GameContext& game);

}  // namespace monetisation
