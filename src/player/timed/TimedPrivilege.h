#pragma once
// A benefit that runs until an end time. The end time (a UTC date-time) and the active flag live in
// two player-data keys; a start or an extension moves the end time and sets the flag, and the
// per-second tick clears the flag once the UTC clock reaches the end. IsActive reads only the flag,
// so a privilege stays active until the tick after its end.
//
//   PrivilegeRegistry::LifePrivilege().Extend(1, 0, 0, 0);   // one more day (from now, or from the end)
//   PrivilegeRegistry::SetAllEndTime(seasonEnd);             // the season pass: both, life first
//
// The gold-portrait privilege adds its hooks: on every start or extension it announces the change,
// saves its end time to the player's backend data (and to the groups of a running graduate round or
// cup race) and marks the pass as bought; on expiry a chosen gold frame falls back to frame 1.
#include "engine/core/Time.h"
#include "src/core/Port.h"
#include "src/player/PlayerDataKey.h"
#include "src/player/timed/IActivity.h"

namespace engine {
class RichText;
}

class ITimedPrivilege {
 public:
  virtual ~ITimedPrivilege() = default;
  virtual void Init(PlayerDataKey endTimeKey, PlayerDataKey stateKey) = 0;
  virtual void Extend(int days, int hours, int minutes, int seconds) = 0;
  virtual bool IsBeforeEnd(engine::DateTime time) const = 0;
  virtual double GetRemainingSeconds() const = 0;
  virtual void ShowRemaining(engine::RichText* label) const = 0;
  virtual bool IsActive() const = 0;
};

class TimedPrivilege : public ITimedPrivilege, public IActivity {
 public:
  void Init(PlayerDataKey endTimeKey, PlayerDataKey stateKey) override {
    endTimeKey_ = endTimeKey;
    stateKey_ = stateKey;
  }
  // The flag under the state key is above 0 (the clock is not read).
  bool IsActive() const override;
  // The stored end time; the app's install time for a privilege that never ran.
  engine::DateTime GetEndTime() const;
  // A date in the future becomes the end time (earlier or later than the old one) and the flag is
  // set; a date that is not in the future changes nothing.
  void SetEndTime(engine::DateTime end);
  // The span is added to the old end time while it has not passed, else to the current UTC time.
  void Extend(int days, int hours, int minutes, int seconds) override;
  bool IsBeforeEnd(engine::DateTime time) const override;
  // End time minus the current UTC time (negative once it has passed).
  double GetRemainingSeconds() const override;
  void ShowRemaining(engine::RichText* label) const override;
  // Active and the UTC clock at or past the end: the flag goes to 0, then OnExpire.
  void Tick() override;

  PlayerDataKey endTimeKey() const { return endTimeKey_; }
  PlayerDataKey stateKey() const { return stateKey_; }

 protected:
  // On every start and extension; `wasRunning`: the old end time had not passed yet.
  virtual void OnActivate(bool wasRunning) {}
  virtual void OnExpire() {}

 private:
  void Start(engine::DateTime end, bool wasRunning);
  PlayerDataKey endTimeKey_ = PlayerDataKey::None;
  PlayerDataKey stateKey_ = PlayerDataKey::None;
};

class GoldPortraitPrivilege : public TimedPrivilege {
 protected:
  void OnActivate(bool wasRunning) override;
  void OnExpire() override;
};
