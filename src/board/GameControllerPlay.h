#pragma once
// The game controller behind the LevelPlay port (src/levels/LevelPlay.h): what the HUD and the level
// popups read of the running level and ask the controller to do.
#include "src/core/GameContext.h"

// Puts the controller's implementation of LevelPlay in place (GameController::InstallLinks does).
void InstallLevelPlay(GameContext& game = GameContext::Current());
