#include "src/teams/Install.h"

#include "src/core/FrameTask.h"
#include "src/teams/TeamBattleManager.h"
#include "src/teams/TeamEventSource.h"
#include "src/teams/TeamTreasureManager.h"
#include "src/teams/TeamsViews.h"
#include "src/teams/TeamRecords.h"

namespace teams {
namespace {

// The user team flags as the level start asks for them.
class UserTeamDataFromSource : public UserTeamDataPort {
 public:
  bool HasUserTeamData() const override { return TeamEventSource::Current().UserTeam().has_value(); }
  void RefreshUserTeamData() override { FrameTask::Start(TeamEventSource::Current().RefreshUserTeamData(), false); }
};

}  // namespace

void Install(GameContext& game) {
  Port<TeamBattleManagerPort>::Install(&TeamBattleManager::Instance());
  Port<TeamTreasureManagerPort>::Install(&TeamTreasureManager::Instance());
  Port<UserTeamDataPort>::Install(&game.Get<UserTeamDataFromSource>());
  Port<TeamRecordsPort>::Install(&game.Get<TeamRecords>());
  RegisterTeamsViews(game.components());
  game.Installed("src/teams");
}

}  // namespace teams
