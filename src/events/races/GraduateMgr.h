#pragma once
// The graduate rounds, for players past the last normal level: a fixed list of round levels played
// in order (the packaged "graduate_level", one "level id[,kind]" a line), raced in completed rounds
// against a backend group of slot 0 for one cycle. Cycles end 14 days apart from the remote
// "graduate_activity_endtime" date; after the end the player's place pays a reward (Finish).
#include <optional>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "src/core/FrameTask.h"
#include "src/core/Singleton.h"
#include "src/levels/LevelRecords.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/ItemId.h"

struct GraduateRoundLevel {
  int levelId = 0;
  int kind = 0;  // 0 normal, 1 hard, 2 super hard
};

class GraduateMgr : public GraduateMgrPort, public Singleton<GraduateMgr> {
 public:
  static constexpr int kSlot = 0;
  static constexpr int kCycleDays = 14;

  bool IsRunning() const override;
  bool IsExpired() const override;
  std::chrono::seconds GetTimeLeft() const;
  void ShowTimeLeft(engine::RichText* label) const override;
  bool IsAvailable() const override;
  // The end of the cycle a join now would start: the configured date plus 14 days per joined
  // cycle; 14 days from now without a date.
  engine::DateTime GetCycleEndTime() const;
  engine::DateTime GetGroupStartTime() const;

  int GetMyRank() const override;
  // Place < 0: the player's place. Item None outside places 1 to 10.
  PropConfig GetRankReward(int place) const;

  int GetRoundLevelCount();
  std::optional<levels::LevelData> GetRoundLevel(int index);
  std::optional<levels::LevelData> GetRoundLevelWithFlag(int index, bool& exhausted);
  int GetRoundLevelKind(int index) const override;
  bool HasRoundLevel(int index) const override;

  // Joins the group of slot 0 and starts a cycle: the manager's own task, which this routine waits
  // for (the join finishes even when the invitation view stops waiting).
  engine::Routine JoinTask();
  void Finish(int place);
  void Tick() {}

  // The configured first cycle's end date, from the remote section; false without one.
  static bool ReadEndDate(int& year, int& month, int& day);

 private:
  static engine::Routine JoinBody();
  const GraduateRoundLevel* GetRoundEntry(int index) const;
  void LoadRounds() const;
  mutable std::optional<std::vector<GraduateRoundLevel>> rounds_;
  FrameTaskRef joinTask_;
};
