#include "src/teams/TeamsViews.h"
#include "src/core/ViewId.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/UIJoinTeamHintView.h"
#include "src/teams/UIMainTeamRankNode.h"
#include "src/teams/UIMainTeamPageWidget.h"
#include "src/teams/UITeamBattleViews.h"
#include "src/teams/UITeamTreasureViews.h"

void RegisterTeamsViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterTeamBadgeViews(registry);
  RegisterJoinTeamHint(registry);
  RegisterTeamRankNode(registry);
  RegisterStandIn<UITeamInfoView, TeamInfoViewController>(registry, ViewId::TeamInfo, "UITeamInfoView");
  RegisterStandIn<UILeaveTeamConfirmView, LeaveTeamConfirmViewController>(registry, ViewId::LeaveTeamConfirm,
                                                                          "UILeaveTeamConfirmView");
  RegisterStandIn<UIChangeTeamConfirmView, ChangeTeamConfirmViewController>(registry, ViewId::ChangeTeamConfirm,
                                                                            "UIChangeTeamConfirmView");
  RegisterStandIn<UITeamEditView, TeamEditViewController>(registry, ViewId::TeamEdit, "UITeamEditView");
  RegisterTeamBattleViews(registry);
  RegisterTeamTreasureViews(registry);
  RegisterTeamPage(registry);
}
