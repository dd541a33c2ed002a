#pragma once
// The win streak: levels won in a row (Normal and Round), stage 0 to 50, some stages with a reward.
// The game controller moves the stage; a lost level below 50 ends the streak (OnLevelFail). Nothing
// in the game starts a run: TryStart does nothing, so the event never runs and has no view; a run
// started from elsewhere (state, start and end time set) is counted and ended as below.
#include <optional>
#include <vector>

#include "engine/core/Time.h"
#include "src/core/Singleton.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/ItemId.h"

class WinStreakMgr : public WinStreakMgrPort, public Singleton<WinStreakMgr> {
 public:
  static constexpr int kLastStage = 50;

  bool IsRunning() const override;
  bool IsExpired() const override;
  engine::DateTime GetStartTime() const;
  engine::DateTime GetEndTime() const;
  std::chrono::seconds GetTimeLeft() const;
  void ShowTimeLeft(engine::RichText* label) const override;

  // The table row of exactly that stage; `sprite` is the row's (always -1 here: no row has one).
  std::optional<std::vector<PropConfig>> GetStageEntry(int stage, int& sprite) const;
  std::optional<std::vector<PropConfig>> GetStageReward(int stage) const;
  // False without a list for a claimed stage; else the row's list and whether there is one.
  bool TryGetStageReward(int stage, std::optional<std::vector<PropConfig>>& rewards) const;
  bool TryGetStageReward(int stage) const override {
    std::optional<std::vector<PropConfig>> rewards;
    return TryGetStageReward(stage, rewards);
  }

  void OnLevelFail() override;
  void TryStart() {}
  void TryEnd() override;
  void Refresh() override {}
  void Tick() {}

 private:
  void TrackEnd(const char* endType) const;
};
