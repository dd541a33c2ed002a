#pragma once
// What the home page's entries read of the event managers that live in their own subsystems (rank
// races, team events, progress events, the lava climb) and of the shop's offers. Every timed event
// answers the same questions (running, expired, joined, time left, end); a few add their own.
// Each subsystem installs its part (Port<HomeEntrySources>::Install); the inert default knows of
// no running event, no collect activity and no offer, so every such entry stays hidden.
#include <string>
#include <vector>

#include "src/core/Port.h"
#include "src/core/ViewId.h"
#include "src/player/items/ItemId.h"

namespace engine {
class RichText;
}

enum class HomeTimedEvent {
  CupRace,
  SkyRace,
  SpaceMission,
  TeamBattle,
  TeamTreasure,
  WinStreak,
  Season,
  EndlessTreasure,
  Lava,
};

// One task of the collect activity: the items it takes (not cumulative) and its reward.
struct CollectActivityTaskData {
  int need = 0;
  PropConfig reward;
};

class HomeEntrySources {
 public:
  virtual ~HomeEntrySources() = default;

  // ---- the query shape of every timed event ----
  virtual bool IsRunning(HomeTimedEvent) const { return false; }
  // Running and past its end time.
  virtual bool IsExpired(HomeTimedEvent) const { return false; }
  // The player takes part: a group id (races), a battle id, a treasure id.
  virtual bool IsJoined(HomeTimedEvent) const { return false; }
  // Races: running and still open to join (or already joined).
  virtual bool CanJoin(HomeTimedEvent e) const { return IsRunning(e); }
  // Writes the remaining time into the label (the manager's own countdown text).
  virtual void ShowTimeLeft(HomeTimedEvent, engine::RichText*) {}
  // Ends the event silently: analytics, its state cleared, its refresh event dispatched.
  virtual void End(HomeTimedEvent) {}
  // Races: the player's 1-based rank in the rebuilt group ranking, 0 without one.
  virtual int GetMyRank(HomeTimedEvent) const { return 0; }
  virtual bool HasResult(HomeTimedEvent) const { return false; }
  virtual bool HasReward(HomeTimedEvent) const { return false; }
  virtual void RebuildRank(HomeTimedEvent) {}
  // Team battle: 0 open, 1 no team, 2 too few members, 4 not open, 5 team data not loaded.
  // Team treasure (with its flag): 0 open, 1 no team, 3 not open, 4 team data not loaded.
  virtual int GetTeamStatus(HomeTimedEvent e, bool flag) const { return e == HomeTimedEvent::TeamTreasure ? 3 : 4; }

  // ---- event specifics ----
  // The cup multiplier of an index (negative: the current one).
  virtual int GetCupMultiplier(int index) const { return 1; }
  virtual bool TeamTreasureHasClaimableChest() const { return false; }
  virtual int SeasonUnclaimedAwardCount() const { return 0; }
  virtual int SeasonPendingBankCount() const { return 0; }
  virtual float SeasonStageProgress() const { return 0.f; }
  virtual int EndlessTreasureOfferCount() const { return 0; }

  // ---- the collect activity ----
  // Its strategy row exists.
  virtual bool IsCollectEnabled() const { return false; }
  // Its state is 1 and the stored stage is a task of the current activity.
  virtual bool IsCollectRunning() const { return false; }
  // The current activity's tasks (none without an activity).
  virtual std::vector<CollectActivityTaskData> GetCollectTasks() const { return {}; }
  // The tasks of activity record `index` (none when out of range).
  virtual std::vector<CollectActivityTaskData> GetCollectActivityTasks(int index) const { return {}; }
  // Analytics of a reached stage.
  virtual void SendCollectEvent(int stage) {}

  // ---- the shop's offers ----
  virtual bool HasWeekendGift() const { return false; }
  virtual void ShowWeekendGiftTimeLeft(engine::RichText*) {}
  // Discount in percent of the free (paid = false) or the paid weekend gift.
  virtual int WeekendGiftDiscount(bool paid) const { return 90; }
  virtual bool IsNewbieGiftAvailable() const { return false; }
  // The localisation key of the newbie gift's name; empty: none.
  virtual std::string NewbieGiftNameKey() const { return {}; }
};
