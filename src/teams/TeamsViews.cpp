#include "src/teams/TeamsViews.h"
#include "src/core/ViewId.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/UIJoinTeamHintView.h"
#include "src/teams/UIMainTeamRankNode.h"
#include "src/teams/UIMainTeamPageWidget.h"
#include "src/teams/UITeamConfirmViews.h"
#include "src/teams/UITeamEditView.h"
#include "src/teams/UITeamInfoView.h"

void RegisterTeamsViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterTeamBadgeViews(registry);
  RegisterJoinTeamHint(registry);
  RegisterTeamRankNode(registry);
  RegisterTeamInfoView(registry);
  RegisterTeamEditView(registry);
  RegisterTeamConfirmViews(registry);
  RegisterStandIn<UITeamBattleView, TeamBattleViewController>(registry, ViewId::TeamBattle, "UITeamBattleView");
  RegisterStandIn<UITeamBattleFinishView, TeamBattleFinishViewController>(registry, ViewId::TeamBattleFinish,
                                                                          "UITeamBattleFinishView");
  RegisterStandIn<UITeamBattleRankView, TeamBattleRankViewController>(registry, ViewId::TeamBattleRank, "UITeamBattleRankView");
  RegisterStandIn<UITeamTreasureView, TeamTreasureViewController>(registry, ViewId::TeamTreasure, "UITeamTreasureView");
  RegisterStandIn<UITeamTreasureRankView, TeamTreasureRankViewController>(registry, ViewId::TeamTreasureRank,
                                                                          "UITeamTreasureRankView");
  RegisterTeamPage(registry);
}
