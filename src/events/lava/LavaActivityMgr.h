#pragma once
// The lava climb: a one-day run on the device in which the player must win 7 levels in a row
// against a field of 100 simulated players. Joining simulates the field at once (how many stand
// after each stage); the seventh win shares a pot of 10000 coins among the survivors; a loss ends
// the run and starts a cooldown of 30 minutes. One join per daily window; the windows change at
// 08:00 UTC. State lives in the player data store; times are UTC. Main thread only.
//
//   LavaActivityMgr& lava = LavaActivityMgr::Instance();
//   if (lava.GetEntryState() == false) lava.Join();   // offered: joins and simulates the field
//   lava.OnLevelWin();                                  // the controller, for a won Normal or Round level
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Time.h"
#include "src/core/Singleton.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/timed/IActivity.h"

// Where the field simulation takes its draws: the shared random generator, or a script in tests.
class LavaDraws {
 public:
  virtual ~LavaDraws() = default;
  // [minInclusive, maxExclusive).
  virtual int Range(int minInclusive, int maxExclusive);
  // [minInclusive, maxInclusive].
  virtual float Range(float minInclusive, float maxInclusive);
};

class LavaActivityMgr : public Singleton<LavaActivityMgr>, public IActivity {
 public:
  static constexpr int kPlayers = 100;
  static constexpr int kStages = 7;
  static constexpr int kCoinPot = 10000;
  static constexpr int kRunHours = 24;
  static constexpr int kCooldownMinutes = 30;
  static constexpr int kDailyResetHourUtc = 8;
  static const std::array<int, 15> SurvivorCounts;
  static const std::array<int, 15> SurvivorWeights;

  bool IsRunning() const;
  // True while a run is open; false when one may be joined; none when the event is not offered.
  std::optional<bool> GetEntryState() const;
  engine::DateTime::duration GetTimeLeft() const;
  engine::DateTime::duration GetCooldownLeft() const;
  engine::DateTime::duration GetTimeToDailyReset() const;
  void ShowTimeLeft(engine::RichText* label) const;
  int GetCoinShare() const;

  bool Join();
  void OnLevelWin();
  void OnLevelFail();
  void ResetDailyFlags();
  void Tick() override;

  // Replaces the draws (nullptr: the shared generator again).
  void SetDraws(std::unique_ptr<LavaDraws> draws) { draws_ = std::move(draws); }
  // Fills the stage member list: entry s holds the players standing at stage s.
  void SimulatePlayers();

 private:
  void CheckExpired();
  std::unique_ptr<LavaDraws> draws_;
  LavaDraws shared_;
};

class LavaActivityMgrBinding : public LavaActivityMgrPort {
 public:
  bool IsRunning() const override { return LavaActivityMgr::Instance().IsRunning(); }
  std::optional<bool> GetEntryState() const override { return LavaActivityMgr::Instance().GetEntryState(); }
  void OnLevelWin() override { LavaActivityMgr::Instance().OnLevelWin(); }
  void OnLevelFail() override { LavaActivityMgr::Instance().OnLevelFail(); }
  void ShowTimeLeft(engine::RichText* label) const override { LavaActivityMgr::Instance().ShowTimeLeft(label); }
};
