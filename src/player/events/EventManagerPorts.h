#pragma once
// The timed-event managers, the season pass and the two offers as the home page reads them: its
// popup queue asks them which popups are due (and starts or ends an event as it does), its return
// animations read their counters. Each manager is built in its own subsystem and installs itself
// here (Port<CupRaceMgrPort>::Install(&CupRaceMgr::Instance())); until then the inert default
// answers: not running, not expired, no group, nothing to show, TryStart starts nothing.
#include <optional>
#include <vector>

#include "src/core/Port.h"
#include "src/player/items/ItemId.h"

// Win streak (rank races).
class WinStreakMgrPort {
 public:
  virtual ~WinStreakMgrPort() = default;
  virtual bool IsRunning() const { return false; }
  // Whether the stage has a reward list.
  virtual bool TryGetStageReward(int stage) const { return false; }
  virtual void TryEnd() {}
  virtual void Refresh() {}
};

// Cup race (rank races).
class CupRaceMgrPort {
 public:
  virtual ~CupRaceMgrPort() = default;
  virtual bool IsRunning() const { return false; }
  virtual bool IsExpired() const { return false; }
  virtual void TryStart() {}
  virtual int GetMultiplierIndex() const { return 0; }
};

// Sky race and space mission (rank races) share one shape.
class GroupRaceMgrPort {
 public:
  virtual ~GroupRaceMgrPort() = default;
  virtual bool IsRunning() const { return false; }
  virtual bool IsExpired() const { return false; }
  virtual bool HasGroupId() const { return false; }
  virtual void TryStart() {}
  virtual void TryEnd() {}
  virtual bool CanJoin() const { return false; }
  // Sky race: the race is over or a reward waits. Space mission: the stage is decided.
  virtual bool HasResult() const { return false; }
  // Wins still needed when the race runs, has not expired and needs 1 to 3 more; else none.
  virtual std::optional<int> GetWinsLeft() const { return std::nullopt; }
};
class SkyRaceMgrPort : public GroupRaceMgrPort {};
class SpaceMissionMgrPort : public GroupRaceMgrPort {};

// Graduate rounds (rank races); its availability is HomeEventsPort's.
class GraduateMgrPort {
 public:
  virtual ~GraduateMgrPort() = default;
  virtual bool IsExpired() const { return false; }
};

// Team battle and team treasure (teams).
class TeamEventMgrPort {
 public:
  virtual ~TeamEventMgrPort() = default;
  virtual bool IsRunning() const { return false; }
  virtual bool IsExpired() const { return false; }
  virtual void TryStart() {}
};
class TeamBattleManagerPort : public TeamEventMgrPort {};
class TeamTreasureManagerPort : public TeamEventMgrPort {};

// Lava climb.
class LavaActivityMgrPort {
 public:
  virtual ~LavaActivityMgrPort() = default;
  // None: no lava entry; true: the climb runs; false: it does not run but may open.
  virtual std::optional<bool> GetEntryState() const { return std::nullopt; }
};

// Season pass (progress events).
class SeasonPassMgrPort {
 public:
  virtual ~SeasonPassMgrPort() = default;
  virtual bool IsRunning() const { return false; }
  virtual void TryStart() {}
  // Nothing before the season's end time; from then on ends the season and gives its awards.
  virtual std::optional<std::vector<PropConfig>> EndAndCollectAwards() { return std::nullopt; }
  virtual void AddCollect(int count) {}
  // Progress of the current stage, 0..1.
  virtual float GetStageProgress() const { return 0.f; }
};

// Endless treasure and the collect activity (progress events).
class EndlessTreasureMgrPort {
 public:
  virtual ~EndlessTreasureMgrPort() = default;
  virtual bool IsRunning() const { return false; }
  virtual int GetOfferCount() const { return 0; }
};
class CollectActivityMgrPort {
 public:
  virtual ~CollectActivityMgrPort() = default;
  // Whether this call started a new collect activity.
  virtual bool TryStart() { return false; }
};

// The offers the queue shows (monetisation).
class HomeOffersPort {
 public:
  virtual ~HomeOffersPort() = default;
  virtual bool IsNewbieGiftAvailable() const { return false; }
  virtual bool HasWeekendGift() const { return false; }
};
