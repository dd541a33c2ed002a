#pragma once
// The views of this subsystem. Those not built yet are stand-ins, so that each view opens by id;
// the real ones replace them (same view class names in the templates, same ViewIds).
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"

GAME_STAND_IN_VIEW(UICollectActivityView)
GAME_STAND_IN_CONTROLLER(CollectActivityViewController, UICollectActivityView)
GAME_STAND_IN_VIEW(UICollectActivityClaimView)
GAME_STAND_IN_CONTROLLER(CollectActivityClaimViewController, UICollectActivityClaimView)
GAME_STAND_IN_VIEW(UICollectActivityInfoView)
GAME_STAND_IN_CONTROLLER(CollectActivityInfoViewController, UICollectActivityInfoView)
GAME_STAND_IN_VIEW(UIEndlessTreasureView)
GAME_STAND_IN_CONTROLLER(EndlessTreasureViewController, UIEndlessTreasureView)
GAME_STAND_IN_VIEW(UIEndlessTreasure2View)
GAME_STAND_IN_CONTROLLER(EndlessTreasure2ViewController, UIEndlessTreasure2View)

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterProgressViews(ComponentRegistry& registry = ComponentRegistry::Instance());
