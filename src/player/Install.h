#pragma once
// The player layer's wiring: the timed-item query of the interface utilities, the player facts of the
// scene switcher and the view root, and the level-start flow's interface steps.
#include "src/core/GameContext.h"

namespace player {

void Install(GameContext& game);

}  // namespace player
