#pragma once
// The cup race: a leaderboard race of two days from Monday and from Wednesday 08:00 UTC (each start
// date once), in a backend group of slot 1 ranked by cups. A won level earns the multiplier
// (1, 2, 4, 6, 10, climbing with consecutive cup-earning wins, back to 1 on a loss) times a factor
// of the level's difficulty; the game controller books them. Once expired, End pays places 1 to 10.
#include <optional>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "src/core/FrameTask.h"
#include "src/core/Singleton.h"
#include "src/core/res/ResNameFwd.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/ItemId.h"

class CupRaceMgr : public CupRaceMgrPort, public Singleton<CupRaceMgr> {
 public:
  static constexpr int kSlot = 1;
  static constexpr int kStartDays[] = {1, 3};  // Monday, Wednesday
  static constexpr int kMultipliers[] = {1, 2, 4, 6, 10};
  static const PropConfig& StartGift();
  // The gift of the first try of a race, granted with the mark that it was given (one write);
  // false when it was given already.
  static bool GrantStartGift();
  // Place 1 to 10's rewards.
  static const std::vector<std::vector<PropConfig>>& RankRewards();

  bool IsRunning() const override;
  bool IsExpired() const override;
  bool HasGroupId() const override;
  engine::DateTime GetStartTime() const;
  engine::DateTime GetEndTime() const;
  std::chrono::seconds GetTimeLeft() const;
  void ShowTimeLeft(engine::RichText* label) const override;

  int GetMultiplierIndex() const override;
  int GetMultiplier(int index) const override;
  void StepMultiplier() override;
  void ResetMultiplier() override;

  // The player's 1-based place in the group's list; 0 without a group or an own row.
  int GetMyRank() const;
  // Rank < 0: the player's place. None outside 1 to 10.
  std::optional<std::vector<PropConfig>> GetRankRewards(int rank) const;
  // Red, purple, blue, green for places 1, 2, 3 and 4 on (rank < 0: the player's place).
  SpriteName GetRankGiftSprite(int rank) const;

  void TryStart() override;
  void End(int rank) override;
  void Tick() {}

  // Joins the group of slot 1 with the race's dates and show fields unless the player is in one:
  // the manager's own task, which this routine waits for (the join finishes even when the view
  // that asked stops waiting).
  engine::Routine JoinTask();

 private:
  static engine::Routine JoinBody();
  FrameTaskRef joinTask_;
};
