/*
 * Puts the registration of all team views behind one call that passes the same registry to the
 * shared basics first and then to each view's own function; a new team view needs its line here to
 * be included.
 */
#include "src/teams/TeamsViews.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/UIJoinTeamHintView.h"
#include "src/teams/UIMainTeamRankNode.h"
#include "src/teams/UIMainTeamPageWidget.h"
#include "src/teams/UITeamBattleViews.h"
#include "src/teams/UITeamTreasureViews.h"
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
  RegisterTeamBattleViews(registry);
  RegisterTeamTreasureViews(registry);
  RegisterTeamPage(registry);
}
