#pragma once
// Stand-in views and controllers of this subsystem, so that each of its views opens by id. The
// subsystem's real views replace them (same view class names in the templates, same ViewIds).
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"

GAME_STAND_IN_VIEW(UICollectActivityView)
GAME_STAND_IN_CONTROLLER(CollectActivityViewController, UICollectActivityView)
GAME_STAND_IN_VIEW(UICollectActivityClaimView)
GAME_STAND_IN_CONTROLLER(CollectActivityClaimViewController, UICollectActivityClaimView)
GAME_STAND_IN_VIEW(UIBuyPassView)
GAME_STAND_IN_CONTROLLER(BuyPassViewController, UIBuyPassView)
GAME_STAND_IN_VIEW(UISeasonView)
GAME_STAND_IN_CONTROLLER(SeasonViewController, UISeasonView)
GAME_STAND_IN_VIEW(UICollectActivityInfoView)
GAME_STAND_IN_CONTROLLER(CollectActivityInfoViewController, UICollectActivityInfoView)
GAME_STAND_IN_VIEW(UIEndlessTreasureView)
GAME_STAND_IN_CONTROLLER(EndlessTreasureViewController, UIEndlessTreasureView)
GAME_STAND_IN_VIEW(UIEndlessTreasure2View)
GAME_STAND_IN_CONTROLLER(EndlessTreasure2ViewController, UIEndlessTreasure2View)
GAME_STAND_IN_VIEW(UIBuyPassOverView)
GAME_STAND_IN_CONTROLLER(BuyPassOverViewController, UIBuyPassOverView)
GAME_STAND_IN_VIEW(UISeasonStartView)
GAME_STAND_IN_CONTROLLER(SeasonStartViewController, UISeasonStartView)
GAME_STAND_IN_VIEW(UISeasonEndView)
GAME_STAND_IN_CONTROLLER(SeasonEndViewController, UISeasonEndView)
GAME_STAND_IN_VIEW(UIPassIntroView)
GAME_STAND_IN_CONTROLLER(PassIntroViewController, UIPassIntroView)

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterProgressViews(ComponentRegistry& registry = ComponentRegistry::Instance());
