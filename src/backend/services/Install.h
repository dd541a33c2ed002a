#pragma once
// The online services' wiring: they answer the player layer's PlayerBackend port.
#include "src/core/GameContext.h"

namespace backend_services {

void Install(GameContext& game);

}  // namespace backend_services
