#pragma once
// Registers the view classes (templates) and the controllers (UI manager) of this subsystem. The
// endless treasure's two views are still stand-ins.
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"

GAME_STAND_IN_VIEW(UIEndlessTreasureView)
GAME_STAND_IN_CONTROLLER(EndlessTreasureViewController, UIEndlessTreasureView)
GAME_STAND_IN_VIEW(UIEndlessTreasure2View)
GAME_STAND_IN_CONTROLLER(EndlessTreasure2ViewController, UIEndlessTreasure2View)

void RegisterProgressViews(ComponentRegistry& registry = ComponentRegistry::Instance());
