#pragma once
// The level data's wiring: the desktop switch of the level repository and the level lookups of the
// player layer.
#include "src/core/GameContext.h"

namespace levels {

void Install(GameContext& game);

}  // namespace levels
