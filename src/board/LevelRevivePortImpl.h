#pragma once
#include "src/levels/LevelRevivePort.h"

// Installs the game controller as the LevelRevivePort (the board's install does).
void InstallLevelRevivePort();
