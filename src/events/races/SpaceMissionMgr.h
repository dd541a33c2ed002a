#pragma once
// The space mission: a weekend event in odd weeks (Friday 08:00 UTC for three days) of three
// stages, Moon, Mars and Saturn, each raced in a backend group of slot 3 in wins in a row. The
// first racer to reach the stage's target (3, 5 or 7) takes the stage and its box; a lost level
// sets the player's own count back to 0. A settled stage leaves the group: the next planet after a
// win, the same one otherwise. The rank view settles the stage when it closes (Settle).
#include <optional>
#include <string>
#include <vector>

#include "src/core/Singleton.h"
#include "src/core/res/ResNameFwd.h"
#include "src/events/races/GroupRace.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/ItemId.h"

class SpaceMissionMgr : public GroupRaceOf<SpaceMissionMgrPort>, public Singleton<SpaceMissionMgr> {
 public:
  static constexpr int kStages = 3;

  SpaceMissionMgr();


  int GetStage() const;
  // Of the stored stage: wins to take it (3 below the table, 7 above), racers shown (5 / 3), the
  // top background (None outside the table).
  int GetStageTarget() const override;
  int GetGroupSize() const;
  TextureName GetTopBackground() const;
  // Of any stage (the info view shows all three): empty texts and None outside the table.
  static std::string GetPlanetKey(int stage);
  static std::string GetStageTitleKey(int stage);
  static SpriteName GetBoxSprite(int stage, bool open);
  // The stored stage's reward of a rank: only rank 1 has one.
  std::optional<std::vector<PropConfig>> GetRankReward(int rank) const;

  // Whether a racer of rank 1 with data is at the target; `own` tells it is the player.
  bool CheckStageWinner(bool& own) const;
  bool IsStageDecided() const {
    bool own = false;
    return CheckStageWinner(own);
  }
  bool HasReward() const override;
  bool HasResult() const override;
  // From Mars on, 1 to 3 wins left while the event runs and has not expired.
  std::optional<int> GetWinsLeft() const override;

  void TryStart() override;
  void TryEnd() override;
  void ResetCount() override;
  void ClaimReward(int rank);
  void CompleteStage(bool won);
  // What the rank view does after it closed (see the sky race's).
  void Settle(bool claimRequested);
  void Tick() {}

 protected:
  void OnRankQueried() override;
  VelmoraDataFields ShowFields() const override;
  int JoinLevel() const override { return GetStage(); }
  void OnStarted() override;
};
