#pragma once
#include "src/core/GameContext.h"
#include "src/levels/LevelRevivePort.h"

// Installs the game controller as the LevelRevivePort (the board's install does).
void InstallLevelRevivePort(GameContext& game = GameContext::Current());
