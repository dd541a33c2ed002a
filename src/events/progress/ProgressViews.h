#pragma once
// Registers the view classes (templates) and the controllers (UI manager) of this subsystem. The
// three-row endless treasure view is still a stand-in.
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"

GAME_STAND_IN_VIEW(UIEndlessTreasureView)
GAME_STAND_IN_CONTROLLER(EndlessTreasureViewController, UIEndlessTreasureView)

void RegisterProgressViews(ComponentRegistry& registry = ComponentRegistry::Instance());
