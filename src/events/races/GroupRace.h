#pragma once
// What the sky race and the space mission share: a weekend window (Friday 08:00 UTC for three days,
// in even or odd weeks), the persisted state of a run, the rank rows of the joined group with a
// rank computed from a sorted copy, the local snapshot of the rows last shown, the throttled group
// query and the join, both run as tasks the race owns (they finish even when the caller that
// started them stops waiting; they run on the engine's task hosts, which go before the context that
// owns the race). Each race adds its own rules: its counts, rewards and settlement.
//
//   class SkyRaceMgr : public GroupRaceOf<SkyRaceMgrPort>, public Singleton<SkyRaceMgr> { ... };
//   FrameTask::Start(SkyRaceMgr::Instance().JoinTask(false));   // the view waits for the join
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "src/core/FrameTask.h"
#include "src/core/GameEventIdFwd.h"
#include "src/events/races/RaceGroups.h"
#include "src/levels/GameConst.h"
#include "src/player/items/ItemChangeReason.h"
#include "src/player/PlayerDataKey.h"

class TaProperties;

namespace engine {
class RichText;
}

// The weekly windows of the races. All times are UTC.
namespace RaceCalendar {
// 08:00 UTC of `weekdaySundayZero` in the Monday-based week of `utcNow` − 8 h.
engine::DateTime WindowStart(engine::DateTime utcNow, int weekdaySundayZero);
// Whole days from Monday 5 January 1970 to `start`, divided by 7, is odd.
bool IsOddWeek(engine::DateTime start);
}  // namespace RaceCalendar

// One row of the stored snapshot of the last shown rank list.
struct RaceLocalData {
  std::string UserIDMd5;
  int Rank = 0;
  int Count = 0;
  bool operator==(const RaceLocalData&) const = default;
};

class GroupRace {
 public:
  using RankField = VelmoraDefine::RankField;
  using RankRow = std::pair<RankField, int>;  // a member row and its 1-based rank (0: not found)

  struct Setup {
    int slot = 0;
    bool oddWeeks = false;           // the weeks the race starts in
    const char* switchRow = "";      // the activity strategy's row that allows a start
    const char* analyticsName = "";  // "sky_race": start_sky_race, join_sky_race, ...
    PlayerDataKey state, startTime, endTime, count, time, claimed, localData, cycle, cycleDay;
    int32_t VelmoraDefine::VelmoraData::*countField = nullptr;
    std::string VelmoraDefine::VelmoraData::*timeField = nullptr;
    GameEventId onRefresh, onRefreshRank, onRefreshHint, onQueryOver;
  };

  static constexpr int kStartWeekday = 5;  // Friday
  static constexpr std::chrono::hours kLength{72};
  static constexpr std::chrono::hours kJoinsCloseBefore{1};
  static constexpr float kQueryInterval = 30.f;  // seconds of engine time

  explicit GroupRace(const Setup& setup) : setup_(setup) {}
  virtual ~GroupRace() = default;

  bool IsRunningState() const;
  bool IsExpiredState() const;
  bool CanJoinNow() const;
  bool HasGroup() const;
  engine::DateTime GetStartTime() const;
  engine::DateTime GetEndTime() const;
  std::chrono::seconds GetTimeLeft() const;
  void WriteTimeLeft(engine::RichText* label) const;
  int GetGroupSlot() const { return setup_.slot; }

  const std::vector<RankRow>& GetRankRows() const { return rows_; }
  // 0 when not joined; else the rank of the first own row, 0 without one.
  int MyRank() const;

  // The rank order: rows with data first, by count (higher first), then time (earlier first),
  // then id; rows without data after them, by id. A total order, so sorting with it is defined.
  bool CompareRows(const RankField& a, const RankField& b) const;
  // Rebuilds the rank rows from the groups' rows; without any rows the old ones stay.
  void Rebuild();
  // Starts a group query, at most once per 30 s of engine time unless forced.
  void Refresh(bool force);
  // Joins a group unless already in one: the race's own task, which this routine waits for.
  engine::Routine JoinTask(bool showWaiting);

  void SaveLocalData();
  std::optional<std::vector<RaceLocalData>> LoadLocalData() const;
  void ClearLocalData();

 protected:
  // Steps shared by TryStart once the race's own exclusions passed: the window, the week, the
  // switch; then the start's writes. False when nothing started.
  bool StartIfWindowOpen();
  // Sets the state to 0 when expired; true when it ended the run.
  bool EndIfExpired();
  // The rows changed after a join or a query: rebuild and tell the views (each race its order).
  virtual void OnRankQueried() = 0;
  // The member fields written at the join, and the group level sent with it.
  virtual VelmoraDataFields ShowFields() const = 0;
  virtual int JoinLevel() const { return 0; }
  // A start wrote its keys: the race's own extra writes.
  virtual void OnStarted() {}
  // Analytics of the race: the event name is "<what>_<analyticsName>".
  void Track(const char* what, const std::function<void(TaProperties&)>& more) const;
  void ForgetRows() { rows_.clear(); }
  // Pays a rank's reward list unless none or already claimed (the claimed flag in the same write);
  // true when it paid.
  bool PayRankReward(const std::optional<std::vector<PropConfig>>& list, ItemChangeReason reason);
  // The end of a run in its group: the rows, the group id and the snapshot are forgotten.
  void LeaveGroup();
  const Setup& setup() const { return setup_; }

 private:
  static engine::Routine QueryBody(GroupRace* race, int slot);
  static engine::Routine JoinBody(GroupRace* race, bool showWaiting);
  int CountOf(const RankField& r) const { return r.HasData ? r.Data.*setup_.countField : 0; }

  Setup setup_;
  std::vector<RankRow> rows_;
  float nextQueryTime_ = 0.f;
  FrameTaskRef queryTask_;
  FrameTaskRef joinTask_;
};

// A race behind its manager port: the questions every race port asks, answered from the race.
template <class Port>
class GroupRaceOf : public GroupRace, public Port {
 public:
  explicit GroupRaceOf(const Setup& setup) : GroupRace(setup) {}
  bool IsRunning() const override { return IsRunningState(); }
  bool IsExpired() const override { return IsExpiredState(); }
  bool CanJoin() const override { return CanJoinNow(); }
  bool HasGroupId() const override { return HasGroup(); }
  void ShowTimeLeft(engine::RichText* label) const override { WriteTimeLeft(label); }
  int GetMyRank() const override { return MyRank(); }
  void RebuildRank() override { Rebuild(); }
  void RefreshRank(bool force) override { Refresh(force); }
  int GetGroupSlot() const override { return GroupRace::GetGroupSlot(); }
};
