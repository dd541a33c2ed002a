#pragma once
// The board's wiring: what the UI manager and the view root ask of the game controller, and the
// component classes of the board's templates.
#include "src/core/GameContext.h"

namespace board {

void Install(GameContext& game);

}  // namespace board
