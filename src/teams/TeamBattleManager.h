#pragma once
// The team battle: a weekend team event from Friday 08:00 UTC for 3 days. Members earn points by
// winning levels (the game controller books them); the backend sums them per member and per team.
// The run state lives in the player data store, the battle's data in the service layer. Once the
// window has passed, End pays the team's place (top 5, coins) and the player's place in his team
// (top 3, props) to a player who took part.
#include <chrono>
#include <vector>

#include "engine/core/Time.h"
#include "src/core/Singleton.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/ItemId.h"

enum class TeamBattleStatus { OK = 0, NoTeam = 1, MemberLack = 2, Ban = 3, NotOpen = 4, Unknown = 5 };

struct TeamBattleAward {
  int32_t item = 0;
  int32_t reserved = -1;
  int32_t count = 0;
};

class TeamBattleManager : public TeamBattleManagerPort, public Singleton<TeamBattleManager> {
 public:
  static constexpr int EventWeekday = 5;  // Friday (Sunday = 0)
  static constexpr int kStartHour = 8;
  static constexpr std::chrono::hours kDuration{72};
  static const std::vector<TeamBattleAward>& TeamRankAwards();
  static const std::vector<TeamBattleAward>& MemberRankAwards();

  // The window that contains `utcNow`'s week: its Friday 08:00 and the Monday 08:00 after it.
  static engine::DateTime WindowStart(engine::DateTime utcNow);

  bool IsRunning() const override;
  bool IsExpired() const override;
  std::chrono::seconds GetTimeLeft() const;
  void ShowTimeLeft(engine::RichText* label) const override;
  bool HasBattleId() const;
  bool HasEventId() const override { return HasBattleId(); }

  TeamBattleStatus GetBattleStatus() const;
  TeamBattleStatus GetBattleJoinStatus() const;
  int GetStatus() const override { return static_cast<int>(GetBattleStatus()); }
  int GetJoinStatus() const override { return static_cast<int>(GetBattleJoinStatus()); }

  bool HasTakenPart() const;
  // Mode 0: the team's place among all teams (count: the number of teams); mode 1: the player's
  // place in his team (count: the number of members). 0 when not found.
  int GetMyRank(int mode, int& count) const;
  int GetMyRank(int mode) const {
    int count = 0;
    return GetMyRank(mode, count);
  }
  // Table 0 team awards, 1 member awards; item 0 and count 0 outside the table.
  static TeamBattleAward GetRankAward(int rank, int table);
  // Merges an award into the list by item.
  static void AddAward(std::vector<PropConfig>& list, const TeamBattleAward& award);

  void TryStart() override;
  // A negative rank is taken from the battle data.
  void End(int teamRank, int memberRank);
  void End() override { End(-1, -1); }
  void Tick() {}

 private:
  engine::DateTime EndTime() const;
};
