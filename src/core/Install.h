#pragma once
// The kernel's wiring: the platform's log switch follows the game's, and the effect components are registered.
#include "src/core/GameContext.h"

namespace core {

void Install(GameContext& game);

}  // namespace core
