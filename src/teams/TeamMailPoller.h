#pragma once
// Keeps the player's backend mail fresh while the game runs, so that lives given by teammates
// reach the life box: checked once per second of engine time, a query at most every 60 s, never
// without a network. The first query runs whatever the team state; later ones only for a player
// who has joined a team and still has a team or give-life mails.
#include "src/core/UpdatableSingleton.h"

class TeamMailPoller : public UpdatableSingleton<TeamMailPoller> {
 public:
  static constexpr float kCheckInterval = 1.f;
  static constexpr float kQueryInterval = 60.f;

 protected:
  void OnTick() override;

 private:
  float nextQueryTime_ = 0.f;
  float nextCheckTime_ = 0.f;
  bool firstQuery_ = true;
};
