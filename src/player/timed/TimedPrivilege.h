#pragma once
// A privilege that runs until an end time: its end time and its active state live in two player
// data keys. Active while the state key holds an int above 0. A tick ends it once the local clock
// reaches the end time; the main-screen subsystem grants it (sets both keys).
#include "engine/core/Time.h"
#include "src/player/PlayerDataKey.h"
#include "src/player/timed/IActivity.h"

class TimedPrivilege : public IActivity {
 public:
  void Init(PlayerDataKey endTimeKey, PlayerDataKey stateKey) {
    endTimeKey_ = endTimeKey;
    stateKey_ = stateKey;
  }
  bool IsActive() const;
  engine::DateTime GetEndTime() const;
  // Seconds left, 0 when not active.
  double GetRemainingSeconds() const;
  // Ends an active privilege whose end time has passed.
  void Tick() override;

  PlayerDataKey endTimeKey() const { return endTimeKey_; }
  PlayerDataKey stateKey() const { return stateKey_; }

 private:
  PlayerDataKey endTimeKey_ = PlayerDataKey::None;
  PlayerDataKey stateKey_ = PlayerDataKey::None;
};
