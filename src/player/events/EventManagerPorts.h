#pragma once
// The timed-event managers, the season pass and the two offers as the home page reads them: its
// popup queue asks them which popups are due (and starts or ends an event as it does), its return
// animations read their counters, its entries what to show (running, expired, joined, time left,
// rank, result). Each manager is built in its own subsystem and installs itself here
// (Port<CupRaceMgrPort>::Install(&CupRaceMgr::Instance())); until then the inert default answers:
// not running, not expired, no group, nothing to show, TryStart starts nothing.
#include <optional>
#include <string>
#include <vector>

#include "src/core/Port.h"
#include "src/player/items/ItemId.h"

namespace engine {
class RichText;
}

// What every timed event writes into an entry: its remaining time, as the manager's countdown text.
class TimedEventPort {
 public:
  virtual ~TimedEventPort() = default;
  virtual void ShowTimeLeft(engine::RichText* label) const {}
};

// Win streak (rank races).
class WinStreakMgrPort : public TimedEventPort {
 public:
  virtual bool IsRunning() const { return false; }
  virtual bool IsExpired() const { return false; }
  // Whether the stage has a reward list.
  virtual bool TryGetStageReward(int stage) const { return false; }
  virtual void TryEnd() {}
  virtual void Refresh() {}
};

// Cup race (rank races).
class CupRaceMgrPort : public TimedEventPort {
 public:
  virtual bool IsRunning() const { return false; }
  virtual bool IsExpired() const { return false; }
  virtual bool HasGroupId() const { return false; }
  virtual void TryStart() {}
  // Ends an expired race (rank -1: from the stored group data): analytics, state cleared, its
  // refresh event, and the rank's awards when there are any.
  virtual void End(int rank) {}
  virtual int GetMultiplierIndex() const { return 0; }
  // The multiplier of an index (negative: the current one), clamped to the table.
  virtual int GetMultiplier(int index) const { return 1; }
};

// Sky race and space mission (rank races) share one shape.
class GroupRaceMgrPort : public TimedEventPort {
 public:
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
  // The player's 1-based rank in the rebuilt group ranking, 0 without a group or row.
  virtual int GetMyRank() const { return 0; }
  // A reward waits to be claimed.
  virtual bool HasReward() const { return false; }
  virtual void RebuildRank() {}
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
class TeamEventMgrPort : public TimedEventPort {
 public:
  virtual bool IsRunning() const { return false; }
  virtual bool IsExpired() const { return false; }
  virtual void TryStart() {}
  // The service layer holds the event's id (a battle id, a treasure id): the player takes part.
  virtual bool HasEventId() const { return false; }
  // Ends the event quietly (the battle with the stored ranks): analytics, state cleared, its
  // refresh event.
  virtual void End() {}
};
class TeamBattleManagerPort : public TeamEventMgrPort {
 public:
  // 0 open, 1 no team, 2 too few members, 4 not open (or not running), 5 team data not loaded.
  virtual int GetStatus() const { return 4; }
};
class TeamTreasureManagerPort : public TeamEventMgrPort {
 public:
  // 0 open, 1 no team, 3 not open, 4 team data not loaded.
  virtual int GetStatus(bool flag) const { return 3; }
  virtual bool HasClaimableChest() const { return false; }
};

// Lava climb.
class LavaActivityMgrPort : public TimedEventPort {
 public:
  virtual bool IsRunning() const { return false; }
  // None: no lava entry; true: the climb runs; false: it does not run but may open.
  virtual std::optional<bool> GetEntryState() const { return std::nullopt; }
};

// Season pass (progress events).
class SeasonPassMgrPort : public TimedEventPort {
 public:
  virtual bool IsRunning() const { return false; }
  virtual int GetUnclaimedAwardCount() const { return 0; }
  virtual int GetPendingBankCount() const { return 0; }
  virtual void TryStart() {}
  // Nothing before the season's end time; from then on ends the season and gives its awards.
  virtual std::optional<std::vector<PropConfig>> EndAndCollectAwards() { return std::nullopt; }
  virtual void AddCollect(int count) {}
  // Progress of the current stage, 0..1.
  virtual float GetStageProgress() const { return 0.f; }
};

// Endless treasure and the collect activity (progress events).
class EndlessTreasureMgrPort : public TimedEventPort {
 public:
  virtual bool IsRunning() const { return false; }
  virtual int GetOfferCount() const { return 0; }
};

// One task of the collect activity: the items it takes (not cumulative) and its reward.
struct CollectActivityTaskData {
  int need = 0;
  PropConfig reward;
};
class CollectActivityMgrPort {
 public:
  virtual ~CollectActivityMgrPort() = default;
  // Whether this call started a new collect activity.
  virtual bool TryStart() { return false; }
  // Its strategy row exists.
  virtual bool IsEnabled() const { return false; }
  // Its state is 1 and the stored stage is a task of the current activity.
  virtual bool IsRunning() const { return false; }
  // The current activity's tasks (none without an activity).
  virtual std::vector<CollectActivityTaskData> GetTasks() const { return {}; }
  // The tasks of activity record `index` (none when out of range).
  virtual std::vector<CollectActivityTaskData> GetActivityTasks(int index) const { return {}; }
  // Analytics of a reached stage.
  virtual void SendCollectEvent(int stage) {}
};

// The offers the queue shows (monetisation).
class HomeOffersPort {
 public:
  virtual ~HomeOffersPort() = default;
  virtual bool IsNewbieGiftAvailable() const { return false; }
  virtual bool HasWeekendGift() const { return false; }
  virtual void ShowWeekendGiftTimeLeft(engine::RichText* label) const {}
  // Discount in percent of the free (paid = false) or the paid weekend gift.
  virtual int WeekendGiftDiscount(bool paid) const { return 90; }
  // The localisation key of the newbie gift's name; empty: none.
  virtual std::string NewbieGiftNameKey() const { return {}; }
};
