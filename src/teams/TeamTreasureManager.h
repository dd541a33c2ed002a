#pragma once
// The team treasure: a weekly team event from Monday 08:00 UTC for 4 days, started once per start
// date. Members' points add up to a team score on the server; three chests stand at thresholds of
// the team's level (remote "team_treasure"). A member who contributed claims each chest once; the
// first three members by contribution get a rank reward when the screen ends the event.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"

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

  // Claims chest `chestIndex` of the round `info` describes: its rewards (with the rank reward when
  // this claim ends the event), the claimed chest and its report to the server kept pending are
  // one write. None (nothing done) while the chest is claimed or below its threshold.
  std::optional<std::vector<PropConfig>> ClaimChest(int chestIndex, const TeamTreasureInfo& info);
  // Ends a running event whose chests are done (all claimed, or none left to claim once it has
  // expired) and grants the rank reward, in one write; none while it goes on.
  std::optional<std::vector<PropConfig>> EndWithRankReward();
  // The chest claims the server has not confirmed (a kill or a failed reply), one round id each.
  static std::vector<std::string> PendingReports();
  // Sends the pending chest claims of the current round; a confirmed one is dropped, a failed one
  // stays for the next try, and those of an older round are dropped (that round is closed).
  engine::Routine ReportPendingChests();
  static constexpr const char* kPendingReportsKey = "TeamTreasurePendingReports";

 private:
  static const TeamTreasureInfo* Info();
  static void SetPendingReports(const std::vector<std::string>& ids);
  // Inside a claim's write: ends the event when its chests are done, adding the rank reward.
  void EndIfDone(std::vector<PropConfig>& list);
  std::shared_ptr<bool> reporting_ = std::make_shared<bool>(false);
};
