#pragma once
// The game controller behind the LevelPlay and LevelGuideBoard ports (src/levels/LevelPlay.h): what
// the HUD and the level popups read of the running level and ask the controller to do, and the
// goods the first level's guide points at.
#include "src/core/GameContext.h"

// Puts the controller's implementations of both ports in place (GameController::InstallLinks does).
void InstallLevelPlay(GameContext& game = GameContext::Current());
