#pragma once
// The views and controllers of the in-level interface. The level HUD (Game) is real
// (src/ui/level/UIGameView.h), and so are the popups in src/ui/level/popups; the other views are
// stand-ins until they are built (same view class names in the templates, same ViewIds).
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"
#include "src/ui/level/popups/UIFailView.h"
#include "src/ui/level/popups/UILevelView.h"
#include "src/ui/level/popups/UIPauseViews.h"
#include "src/ui/level/popups/UIRevivePopups.h"
#include "src/ui/level/popups/UIVictoryView.h"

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

// Registers the view and widget classes (templates) and the controllers (UI manager) of this
// subsystem, and puts the HUD behind the controller's LevelHud port: from then on the HUD starts
// the levels and its busy gate holds the victory popup back.
void RegisterUiLevelViews(ComponentRegistry& registry = ComponentRegistry::Instance());
