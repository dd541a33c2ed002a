#pragma once
#include "src/core/GameContext.h"
#include "src/levels/LevelReportPort.h"

// Installs the game controller as the LevelReportPort (the board's install does).
void InstallLevelReportPort(GameContext& game = GameContext::Current());
