#pragma once
// Stand-in views and controllers of this subsystem, so that each of its views opens by id. The
// subsystem's real views replace them (same view class names in the templates, same ViewIds).
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"
#include "src/ui/level/popups/UIRevivePopups.h"

GAME_STAND_IN_VIEW(UIGameView)
GAME_STAND_IN_CONTROLLER(GameViewController, UIGameView)
GAME_STAND_IN_VIEW(UIPauseView)
GAME_STAND_IN_CONTROLLER(PauseViewController, UIPauseView)
GAME_STAND_IN_VIEW(UIVictoryView)
GAME_STAND_IN_CONTROLLER(VictoryViewController, UIVictoryView)
GAME_STAND_IN_VIEW(UIFailView)
GAME_STAND_IN_CONTROLLER(FailViewController, UIFailView)
GAME_STAND_IN_VIEW(UILevelView)
GAME_STAND_IN_CONTROLLER(LevelViewController, UILevelView)
GAME_STAND_IN_VIEW(UIBuyPropView)
GAME_STAND_IN_CONTROLLER(BuyPropViewController, UIBuyPropView)
GAME_STAND_IN_VIEW(UIGuideEntityView)
GAME_STAND_IN_CONTROLLER(GuideEntityViewController, UIGuideEntityView)
GAME_STAND_IN_VIEW(UIGuideTimeView)
GAME_STAND_IN_CONTROLLER(GuideTimeViewController, UIGuideTimeView)
GAME_STAND_IN_VIEW(UIGuidePropView)
GAME_STAND_IN_CONTROLLER(GuidePropViewController, UIGuidePropView)
GAME_STAND_IN_VIEW(UIGuidePrePropView)
GAME_STAND_IN_CONTROLLER(GuidePrePropViewController, UIGuidePrePropView)
GAME_STAND_IN_VIEW(UIUnlockPropView)
GAME_STAND_IN_CONTROLLER(UnlockPropViewController, UIUnlockPropView)

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterUiLevelViews(ComponentRegistry& registry = ComponentRegistry::Instance());
