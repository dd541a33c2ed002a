#pragma once
// Stand-in views and controllers of this subsystem, so that each of its views opens by id. The
// subsystem's real views replace them (same view class names in the templates, same ViewIds).
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"

GAME_STAND_IN_VIEW(UICupRaceView)
GAME_STAND_IN_CONTROLLER(CupRaceViewController, UICupRaceView)
GAME_STAND_IN_VIEW(UICupStartView)
GAME_STAND_IN_CONTROLLER(CupStartViewController, UICupStartView)
GAME_STAND_IN_VIEW(UICupFinishView)
GAME_STAND_IN_CONTROLLER(CupFinishViewController, UICupFinishView)
GAME_STAND_IN_VIEW(UICupRankView)
GAME_STAND_IN_CONTROLLER(CupRankViewController, UICupRankView)
GAME_STAND_IN_VIEW(UIGraduateView)
GAME_STAND_IN_CONTROLLER(GraduateViewController, UIGraduateView)
GAME_STAND_IN_VIEW(UIGraduateRankView)
GAME_STAND_IN_CONTROLLER(GraduateRankViewController, UIGraduateRankView)
GAME_STAND_IN_VIEW(UIGraduateFinishView)
GAME_STAND_IN_CONTROLLER(GraduateFinishViewController, UIGraduateFinishView)

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterRacesViews(ComponentRegistry& registry = ComponentRegistry::Instance());
