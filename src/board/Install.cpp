#include "src/board/Install.h"

#include "src/board/GameController.h"

namespace board {

void Install(GameContext& game) {
  GameController::InstallLinks();
  game.Installed("src/board");
}

}  // namespace board
