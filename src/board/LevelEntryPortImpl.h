#pragma once
#include "src/levels/LevelEntryPort.h"

// Installs the game controller as the LevelEntryPort (the board's install does).
void InstallLevelEntryPort();
