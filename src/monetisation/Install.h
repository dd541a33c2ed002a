#pragma once
// This subsystem's wiring: remote configuration into the platform facade, and its view classes and
// controllers (stand-ins until they are built).
#include "src/core/GameContext.h"

namespace monetisation {

void Install(GameContext& game);

}  // namespace monetisation
