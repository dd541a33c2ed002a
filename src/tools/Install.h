#pragma once
// This subsystem's wiring: its view classes and controllers, and the entity catalogue's
// spreadsheet exchange.
#include "src/core/GameContext.h"

namespace tools {

void Install(GameContext& game);
// The catalogue's sheet ("Configs/Entity.xlsx") lives in the working folder; its messages are toasts.
void InstallEntitySheetHooks();

}  // namespace tools
