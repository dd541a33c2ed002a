#pragma once
// The views of this subsystem: the badge picker and the join-team hint are built; the others are
// stand-ins until their views are (same view class names in the templates, same ViewIds).
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInMainPage.h"
#include "src/core/view/StandInView.h"

GAME_STAND_IN_VIEW(UITeamBattleView)
GAME_STAND_IN_CONTROLLER(TeamBattleViewController, UITeamBattleView)
GAME_STAND_IN_VIEW(UITeamBattleFinishView)
GAME_STAND_IN_CONTROLLER(TeamBattleFinishViewController, UITeamBattleFinishView)
GAME_STAND_IN_VIEW(UITeamBattleRankView)
GAME_STAND_IN_CONTROLLER(TeamBattleRankViewController, UITeamBattleRankView)
GAME_STAND_IN_VIEW(UITeamTreasureView)
GAME_STAND_IN_CONTROLLER(TeamTreasureViewController, UITeamTreasureView)
GAME_STAND_IN_VIEW(UITeamTreasureRankView)
GAME_STAND_IN_CONTROLLER(TeamTreasureRankViewController, UITeamTreasureRankView)

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterTeamsViews(ComponentRegistry& registry = ComponentRegistry::Instance());
