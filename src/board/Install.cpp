/*
 * Joins the board to the game context at start-up: first the controller's links, then the revive,
 * entry and report ports and the box components, then the module's name is reported as installed.
 */
#include "src/board/Install.h"

#include "src/board/BoxComponents.h"
#include "src/board/GameController.h"
#include "src/board/LevelEntryPortImpl.h"
#include "src/board/LevelReportPortImpl.h"
#include "src/board/LevelRevivePortImpl.h"

namespace board {

void Install(GameContext& game) {
  GameController::InstallLinks(game);
  InstallLevelRevivePort(game);
  InstallLevelEntryPort(game);
  InstallLevelReportPort(game);
  RegisterBoxComponents(game.components());
  game.Installed("src/board");
}

}  // namespace board
