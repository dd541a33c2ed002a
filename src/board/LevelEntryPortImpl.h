#pragma once
#include "src/core/GameContext.h"
#include "src/levels/LevelEntryPort.h"

// Installs the game controller as the LevelEntryPort (the board's install does).
void InstallLevelEntryPort(GameContext& game = GameContext::Current());
