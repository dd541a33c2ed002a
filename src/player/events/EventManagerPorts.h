#pragma once
// The event managers, the season pass and the home page's offers, one port each, as every layer
// that asks them sees them: the player's start-up and privileges, the board's level start and end,
// the level popups, the shop and the home page (its popup queue, return animations, entries and
// the settling of a level left unfinished). Each manager is built in its own subsystem and
// installs itself here (Port<CupRaceMgrPort>::Install(&game.Get<CupRaceMgr>())); until then the
// inert default answers: not running, not expired, no group, nothing to show, TryStart starts
// nothing. A port waiting for a subsystem not built yet says so in kOptionalBecause; the subsystem
// that installs it removes the line.
#include <optional>
#include <string>
#include <vector>

#include "platform/IapProduct.h"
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

// ---- rank races

// Win streak.
class WinStreakMgrPort : public TimedEventPort {
 public:
  virtual bool IsRunning() const { return false; }
  virtual bool IsExpired() const { return false; }
  // Whether the stage has a reward list.
  virtual bool TryGetStageReward(int stage) const { return false; }
  virtual void TryEnd() {}
  virtual void Refresh() {}
  // A failed level: below stage 50 the streak ends.
  virtual void OnLevelFail() {}
};

// Cup race.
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
  // The multiplier of an index (negative: the current one), clamped to the table (1, 2, 4, 6, 10).
  virtual int GetMultiplier(int index) const { return 1; }
  // The current multiplier index one up (at most the last), or back to 0.
  virtual void StepMultiplier() {}
  virtual void ResetMultiplier() {}
};

// Sky race and space mission share one shape.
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
  // Re-queries the group ranking as a task, at most every 30 s unless forced.
  virtual void RefreshRank(bool force) {}
  // The backend group slot the race saves its count and time in (sky race 2, space mission 3).
  virtual int GetGroupSlot() const { return 0; }
};
class SkyRaceMgrPort : public GroupRaceMgrPort {
 public:
};
class SpaceMissionMgrPort : public GroupRaceMgrPort {
 public:
  // Wins the current stage needs: 3, 5 or 7.
  virtual int GetStageTarget() const { return 3; }
  // The mission's count back to 0 (saved to its group when it has one).
  virtual void ResetCount() {}
};

// Graduate rounds. The round's level record itself comes through the board's GraduateRoundLevels
// (src/board), the layer that can name a level record.
class GraduateMgrPort : public TimedEventPort {
 public:
  virtual bool IsRunning() const { return false; }
  virtual bool IsExpired() const { return false; }
  // Running, or open to a player who passed the last level.
  virtual bool IsAvailable() const { return false; }
  // The rounds have a level at that index.
  virtual bool HasRoundLevel(int index) const { return false; }
  // 0 normal, 1 hard, 2 super hard; 0 when missing.
  virtual int GetRoundLevelKind(int index) const { return 0; }
  // The player's 1-based rank in the round's group, 0 when there is none.
  virtual int GetMyRank() const { return 0; }
};

// ---- teams

// Team battle and team treasure.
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
  // 0 when the player takes part in the running event; another value otherwise.
  virtual int GetJoinStatus() const { return 1; }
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
// The user's team data that the team events read from the service layer: a level start re-queries
// it when a team event runs and none is loaded.
class UserTeamDataPort {
 public:
  virtual ~UserTeamDataPort() = default;
  virtual bool HasUserTeamData() const { return true; }
  // Starts the re-query as a task.
  virtual void RefreshUserTeamData() {}
};

// ---- lava

class LavaActivityMgrPort : public TimedEventPort {
 public:
  virtual bool IsRunning() const { return false; }
  // None: no lava entry; true: the climb runs; false: it does not run but may open.
  virtual std::optional<bool> GetEntryState() const { return std::nullopt; }
  // A won level climbs one stage; a failed one ends the climb.
  virtual void OnLevelWin() {}
  virtual void OnLevelFail() {}
};

// ---- progress events

// Season pass.
class SeasonPassMgrPort : public TimedEventPort {
 public:
  virtual bool IsRunning() const { return false; }
  // The season's time left is above 0.
  virtual bool HasTimeLeft() const { return false; }
  virtual int GetUnclaimedAwardCount() const { return 0; }
  virtual int GetPendingBankCount() const { return 0; }
  virtual void TryStart() {}
  // Nothing before the season's end time; from then on ends the season and gives its awards.
  virtual std::optional<std::vector<PropConfig>> EndAndCollectAwards() { return std::nullopt; }
  virtual void AddCollect(int count) {}
  // Progress of the current stage, 0..1.
  virtual float GetStageProgress() const { return 0.f; }
};

// Endless treasure.
class EndlessTreasureMgrPort : public TimedEventPort {
 public:
  virtual bool IsRunning() const { return false; }
  virtual int GetOfferCount() const { return 0; }
  // Grants the offer at `index` of the current chain when it is the next one to take (the run
  // runs and the stage equals the index): its awards in order, then the stage moves past it.
  // False, and nothing granted, for any other index: an offer is granted once.
  virtual bool GrantOffer(int index) { return false; }
  // A restored store order of one of the chain's paid products: grants that offer unless the run
  // already took it, and gives what was granted (empty: nothing).
  virtual std::vector<PropConfig> RestorePaidOffer(IapProductId product) { return {}; }
};

// The collect activity: one task is the items it takes (not cumulative) and its reward.
struct CollectActivityTaskData {
  int need = 0;
  PropConfig reward;
};
// The chest (star 0, level 1, stored plus one) that the home page claimed and whose opening popup
// has not paid yet: kept with the claim, released with the box's awards (one write each), so a
// kill in between opens the box again on the next start.
inline constexpr const char* kOpenBoxKeptKey = "OpenBoxKeptKind";

class CollectActivityMgrPort {
 public:
  // The rewards of completed tasks that the claim popup has not handed over yet (RewardGrant's
  // pending rewards): kept with the moved stage, paid at the popup's claim.
  static constexpr const char* kUnclaimedKey = "CollectUnclaimedRewards";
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

// ---- the offers of the home page (monetisation)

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
