#pragma once
// The level data's wiring: the desktop switch of the level repository and the level lookups of the
// player layer.
#include "src/core/GameContext.h"

namespace levels {

void Install(GameContext& game);
// Only the player layer's level lookups (tests that play levels without the whole wiring).
void InstallLookup(GameContext& game = GameContext::Current());

}  // namespace levels
