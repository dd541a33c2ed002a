#pragma once
// What the team managers read from the online services: the player's team and id, the battle's and
// the treasure's ids and data, the user team flags and the mails. The game's one is the service
// layer's; tests put a scripted one in the context.
//
//   const TeamBattleInfo* info = TeamEventSource::Current().BattleInfo();
//   TeamEventSource::Use(std::make_unique<ScriptedTeams>());   // tests
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/routine/Routine.h"
#include "src/backend/services/VelmoraDefine.h"

class TeamEventSource {
 public:
  using TeamBattleInfo = VelmoraDefine::TeamBattleInfo;
  using TeamTreasureInfo = VelmoraDefine::TeamTreasureInfo;
  using UserTeamData = VelmoraDefine::UserTeamData;
  virtual ~TeamEventSource() = default;

  // Empty without a team.
  virtual std::string TeamId() const;
  // Empty before the first login.
  virtual std::string UserIdMd5() const;
  virtual bool HasLogin() const;

  virtual std::string BattleId() const;
  virtual void ClearBattleId();
  // None without a battle id or data; the lists sorted as ranked.
  virtual const TeamBattleInfo* BattleInfo();

  virtual std::string TreasureId() const;
  virtual void ClearTreasureId();
  virtual const TeamTreasureInfo* TreasureInfo();

  // None until the flags have been received.
  virtual std::optional<UserTeamData> UserTeam() const;
  virtual void ClearUserTeamData();
  virtual engine::Routine RefreshUserTeamData();

  // The held mails that carry a teammate's life.
  virtual int GiveLifeMailCount() const;
  virtual engine::Routine QueryEmail();

  // The team's name and badge as the player's own record keeps them.
  virtual std::string TeamName() const;
  virtual std::string TeamLogo() const;
  // The backend's rounds (no waiting indicator): the running battle or treasure while no id is kept,
  // else the kept one; a battle by its id; the chest claim; the user team flags (also without the
  // cached team); the device clock against the server's (true when close or when not checked).
  virtual engine::Routine RefreshTeamBattle();
  virtual engine::Routine QueryHistoryTeamBattle(const std::string& battleId);
  virtual engine::Routine RefreshTeamTreasure();
  // `ok` is set when the server confirmed the claim.
  virtual engine::Routine CompleteTeamTreasure(std::string treasureId, std::shared_ptr<bool> ok);
  virtual engine::Routine QueryUserTeamData();
  virtual engine::Routine ValidateTime(std::function<void(bool)> callback);

  // The current context's source (the online services' unless a test put another in place).
  static TeamEventSource& Current();
  static void Use(std::unique_ptr<TeamEventSource> source);
};
