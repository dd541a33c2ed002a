#pragma once
// The views and controllers of the in-level interface. The level HUD (Game) is real
// (src/ui/level/UIGameView.h), and so are the popups in src/ui/level/popups and the tutorial guides
// with the unlock-prop popup in src/ui/level/guide.
#include "engine/routine/Routine.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/ui/level/guide/UIGuideViews.h"
#include "src/ui/level/guide/UIUnlockPropView.h"
#include "src/ui/level/popups/UIFailView.h"
#include "src/ui/level/popups/UILevelView.h"
#include "src/ui/level/popups/UIPauseViews.h"
#include "src/ui/level/popups/UIRevivePopups.h"
#include "src/ui/level/popups/UIVictoryView.h"

// Registers the view and widget classes (templates) and the controllers (UI manager) of this
// subsystem, and puts the HUD behind the controller's LevelHud port: from then on the HUD starts
// the levels and its busy gate holds the victory popup back.
void RegisterUiLevelViews(ComponentRegistry& registry = ComponentRegistry::Instance());
