#pragma once
// The views of this subsystem: the badge picker and the join-team hint are built; the others are
// stand-ins until their views are (same view class names in the templates, same ViewIds).
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInMainPage.h"
#include "src/core/view/StandInView.h"

GAME_STAND_IN_VIEW(UITeamInfoView)
GAME_STAND_IN_CONTROLLER(TeamInfoViewController, UITeamInfoView)
GAME_STAND_IN_VIEW(UILeaveTeamConfirmView)
GAME_STAND_IN_CONTROLLER(LeaveTeamConfirmViewController, UILeaveTeamConfirmView)
GAME_STAND_IN_VIEW(UIChangeTeamConfirmView)
GAME_STAND_IN_CONTROLLER(ChangeTeamConfirmViewController, UIChangeTeamConfirmView)
GAME_STAND_IN_VIEW(UITeamEditView)
GAME_STAND_IN_CONTROLLER(TeamEditViewController, UITeamEditView)

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterTeamsViews(ComponentRegistry& registry = ComponentRegistry::Instance());
