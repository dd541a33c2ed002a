#include "src/teams/Install.h"

#include "src/core/FrameTask.h"
#include "src/core/GameEvents.h"
#include "src/core/ids/event/OnStartGame.h"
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

// A level's start re-queries the user team data when a team event runs and none is loaded: the
// level's result books the event's points against it.
class TeamDataAtLevelStart {
 public:
  TeamDataAtLevelStart() {
    GameEvents::On<GameEvents::OnStartGame>(this, [](const GameEvents::OnStartGame&) {
      const TeamEventMgrPort& battle = Port<TeamBattleManagerPort>::Get();
      const TeamEventMgrPort& treasure = Port<TeamTreasureManagerPort>::Get();
      const bool teamEvent = (battle.IsRunning() && !battle.IsExpired()) || (treasure.IsRunning() && !treasure.IsExpired());
      if (UserTeamDataPort& teams = Port<UserTeamDataPort>::Get(); teamEvent && !teams.HasUserTeamData()) teams.RefreshUserTeamData();
    });
  }
  ~TeamDataAtLevelStart() { ZEventSystem::Unregister(GameEventIds::OnStartGame, this); }
};

}  // namespace

void Install(GameContext& game) {
  Port<TeamBattleManagerPort>::Install(&TeamBattleManager::Instance());
  Port<TeamTreasureManagerPort>::Install(&TeamTreasureManager::Instance());
  Port<UserTeamDataPort>::Install(&game.Get<UserTeamDataFromSource>());
  InstallLevelResults(game);
  game.Get<TeamDataAtLevelStart>();
  Port<TeamRecordsPort>::Install(&game.Get<TeamRecords>());
  RegisterTeamsViews(game.components());
  game.Installed("src/teams");
}

}  // namespace teams
