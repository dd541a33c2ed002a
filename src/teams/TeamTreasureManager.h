#pragma once
// The team treasure: a weekly team event from Monday 08:00 UTC for 4 days, started once per start
// date. Members' points add up to a team score on the server; three chests stand at thresholds of
// the team's level (remote "team_treasure"). A member who contributed claims each chest once; the
// first three members by contribution get a rank reward when the screen ends the event.
#include <chrono>
#include <optional>
#include <vector>

#include "engine/core/Time.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/core/Singleton.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/ItemId.h"

enum class TeamTreasureStatus { OK = 0, NoTeam = 1, Ban = 2, NotOpen = 3, Unknown = 4 };

class TeamTreasureManager : public TeamTreasureManagerPort, public Singleton<TeamTreasureManager> {
 public:
  using TeamTreasureInfo = VelmoraDefine::TeamTreasureInfo;
  static constexpr int EventWeekday = 1;  // Monday (Sunday = 0)
  static constexpr int kStartHour = 8;
  static constexpr std::chrono::hours kDuration{96};
  static constexpr int kChestCount = 3;
  static const std::vector<PropConfig>& RankRewards();
  // The chests' lists as fixed in the program (the last chest's coins are filled per level).
  static const std::vector<std::vector<PropConfig>>& ChestRewards();

  static engine::DateTime WindowStart(engine::DateTime utcNow);

  bool IsRunning() const override;
  bool IsExpired() const override;
  std::chrono::seconds GetTimeLeft() const;
  void ShowTimeLeft(engine::RichText* label) const override;
  bool HasTreasureId() const;
  bool HasEventId() const override { return HasTreasureId(); }

  TeamTreasureStatus GetTreasureStatus(bool checkOpen) const;
  TeamTreasureStatus GetTreasureJoinStatus() const;
  int GetStatus(bool checkOpen) const override { return static_cast<int>(GetTreasureStatus(checkOpen)); }
  int GetJoinStatus() const override { return static_cast<int>(GetTreasureJoinStatus()); }

  // The chest thresholds of a team level; empty (and logged) when the remote section is missing or bad.
  static std::vector<int> GetStageThresholds(int teamLevel);
  // A copy of the chest's rewards; none outside 0..2.
  static std::optional<std::vector<PropConfig>> GetChestRewards(int chestIndex, int teamLevel);
  // Rank < 1: the player's rank. An empty reward (None, 0) outside 1..3.
  PropConfig GetRankReward(int rank) const;
  int GetMyRank() const;
  // From the given info, else the service layer's; without a record, the points not yet sent.
  int GetMyContribution(const TeamTreasureInfo* info = nullptr) const;
  bool HasClaimableChest() const override;
  bool AllChestsClaimed() const;

  void TryStart() override;
  void End() override;
  void Tick() {}

 private:
  static const TeamTreasureInfo* Info();
};
