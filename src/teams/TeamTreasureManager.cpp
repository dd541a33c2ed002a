/*
 * Runs the weekly team treasure on the player's side, from start to end, and pays its chests and
 * rank prize. The running flag, end time and points are kept in PlayerDataStore, the start dates
 * and chest claims in TeamRecords, and the team's score and members come from TeamEventSource.
 * TryStart opens a round and resets this state. ClaimChest then grants a chest, queues its report
 * and, through EndIfDone, may close the event in the same RewardGrant::Run; EndWithRankReward
 * closes it without a claim. ReportPendingChests works through the queued reports one at a time
 * and keeps one that fails.
 */
#include "src/teams/TeamTreasureManager.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/storage/KeyValueStore.h"

#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnRefreshTeamTreasure.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/teams/TeamEventSource.h"
#include "src/teams/TeamRecords.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;

// Entry 0 is rank 1. The table's size is also the limit GetRankReward checks, so adding an entry
// rewards one more rank.
const std::vector<PropConfig>& TeamTreasureManager::RankRewards() {
  static const std::vector<PropConfig> kTable = {{ItemId::PreProp1, 1}, {ItemId::PreProp2, 1}, {ItemId::PreProp3, 1}};
  return kTable;
}

// Row i belongs to chest i. GetChestRewards checks its index against kChestCount and not against
// this table, so the table needs at least that many rows. The Coin count of 0 is filled in later,
// on a copy.
const std::vector<std::vector<PropConfig>>& TeamTreasureManager::ChestRewards() {
  using I = ItemId;
  static const std::vector<std::vector<PropConfig>> kTable = {
      {{I::InfinityLife, 900}, {I::InfinityPreProp1, 900}, {I::InfinityPreProp2, 900}, {I::InfinityPreProp3, 900}},
      {{I::InfinityLife, 1800},
       {I::InfinityPreProp1, 1800},
       {I::InfinityPreProp2, 1800},
       {I::InfinityPreProp3, 1800},
       {I::Prop1, 1}},
      {{I::Coin, 0},
       {I::PreProp1, 1},
       {I::PreProp2, 1},
       {I::PreProp3, 1},
       {I::Prop1, 1},
       {I::Prop2, 1},
       {I::Prop3, 1},
       {I::Prop4, 1}},
  };
  return kTable;
}

engine::DateTime TeamTreasureManager::WindowStart(engine::DateTime utcNow) {
  return UIUtil::WeekdayStart(utcNow, EventWeekday, kStartHour, 0, 0) + std::chrono::hours(kStartHour);
}

// The flag alone decides: an event past its end time still counts as running until End writes 0,
// which leaves room to claim the chests already reached.
bool TeamTreasureManager::IsRunning() const { return PDS::GetInt(K::TeamTreasureActivityState) > 0; }

bool TeamTreasureManager::IsExpired() const {
  // An absent end reads as the install time: such a running event counts as expired.
  return IsRunning() && engine::Time::UtcNow() >= PDS::GetDateTime(K::TeamTreasureActivityEndTime, true);
}

// Not clamped, so it turns negative after the end. The cast drops fractions: with 0.9 s left it
// gives 0 while IsExpired is still false.
std::chrono::seconds TeamTreasureManager::GetTimeLeft() const {
  return std::chrono::duration_cast<std::chrono::seconds>(PDS::GetDateTime(K::TeamTreasureActivityEndTime, true) -
                                                          engine::Time::UtcNow());
}

void TeamTreasureManager::ShowTimeLeft(engine::RichText* label) const {
  GameUtil::SetCountdownText(label, static_cast<float>(GetTimeLeft().count()));
}

bool TeamTreasureManager::HasTreasureId() const { return !TeamEventSource::Current().TreasureId().empty(); }

const TeamTreasureManager::TeamTreasureInfo* TeamTreasureManager::Info() { return TeamEventSource::Current().TreasureInfo(); }

// The order of the checks sets which answer wins: with checkOpen, a closed or expired local event
// is reported before a missing team. Without checkOpen the local event is ignored, yet NotOpen can
// still come from the team flags. Unknown means a team id is present but its flags are not.
TeamTreasureStatus TeamTreasureManager::GetTreasureStatus(bool checkOpen) const {
  if (checkOpen && (!IsRunning() || IsExpired())) return TeamTreasureStatus::NotOpen;
  const TeamEventSource& source = TeamEventSource::Current();
  if (source.TeamId().empty()) return TeamTreasureStatus::NoTeam;
  const std::optional<VelmoraDefine::UserTeamData> flags = source.UserTeam();
  if (!flags) return TeamTreasureStatus::Unknown;
  return flags->isTreasureOpen ? TeamTreasureStatus::OK : TeamTreasureStatus::NotOpen;
}

// Ban needs both a change of team and a treasure chest already claimed; a player who changed team
// without claiming keeps OK. Any status other than OK is passed on unchanged.
TeamTreasureStatus TeamTreasureManager::GetTreasureJoinStatus() const {
  const TeamTreasureStatus status = GetTreasureStatus(true);
  if (status != TeamTreasureStatus::OK) return status;
  const std::optional<VelmoraDefine::UserTeamData> flags = TeamEventSource::Current().UserTeam();
  if (flags && flags->isTreasureChangeTeam && TeamRecords::Get().HasClaimedAnyTeamTreasure()) return TeamTreasureStatus::Ban;
  return status;
}

namespace {

// The "levels" entry of a team level, or none (logged) when the section is missing or bad.
std::optional<GlboalConfigData> LevelEntry(int teamLevel) {
  const GlboalConfigData levels = GlobalConfigMgr::Instance().Get(OnlineParamSection::team_treasure, {"levels"});
  const std::optional<std::vector<GlboalConfigData>> list = levels.GetArray();
  if (!list || list->empty()) {
    Log::Warning("[TeamTreasure] team_treasure has no levels: no chests");
    return std::nullopt;
  }
  // Levels count from 1 and are held to the list: with five entries, level 0 reads index 0 and
  // level 9 reads index 4. The empty list has to be turned away above, since std::clamp needs its
  // low bound not to exceed its high one.
  const int index = std::clamp(teamLevel - 1, 0, static_cast<int>(list->size()) - 1);
  const GlboalConfigData& entry = (*list)[static_cast<size_t>(index)];
  if (!entry.IsObject()) {
    Log::WarningFormat("[TeamTreasure] team_treasure level {0} is not an object: no chests", index + 1);
    return std::nullopt;
  }
  // The entry refers into the local list, so it has to leave as a copy.
  return entry;
}

}  // namespace

std::vector<int> TeamTreasureManager::GetStageThresholds(int teamLevel) {
  std::vector<int> stages;
  const std::optional<GlboalConfigData> entry = LevelEntry(teamLevel);
  if (!entry) return stages;
  const std::optional<std::vector<GlboalConfigData>> list = entry->Item("stages").GetArray();
  if (!list) {
    Log::Warning("[TeamTreasure] team_treasure level has no stages: no chests");
    return stages;
  }
  for (const GlboalConfigData& s : *list) {
    const nlohmann::json* node = s.Node();
    // One bad value rejects the whole list instead of being skipped: a threshold's position is its
    // chest's index, so skipping one would give every later chest the wrong threshold.
    if (!node || !node->is_number()) {
      Log::Warning("[TeamTreasure] team_treasure stages hold a value that is not a number: no chests");
      return {};
    }
    stages.push_back(s.GetInt());
  }
  return stages;
}

std::optional<std::vector<PropConfig>> TeamTreasureManager::GetChestRewards(int chestIndex, int teamLevel) {
  if (chestIndex < 0 || chestIndex >= kChestCount) return std::nullopt;
  // A copy, so that the coins written below never reach the shared table.
  std::vector<PropConfig> list = ChestRewards()[static_cast<size_t>(chestIndex)];
  if (chestIndex == kChestCount - 1) {
    // Stays 0 when the level has no entry or its "coins" is not a number, and a negative number is
    // raised to 0. The Coin entry itself remains in the list.
    int coins = 0;
    if (const std::optional<GlboalConfigData> entry = LevelEntry(teamLevel)) {
      const GlboalConfigData c = entry->Item("coins");
      if (c.Node() && c.Node()->is_number()) coins = std::max(0, c.GetInt());
    }
    for (PropConfig& p : list)
      if (p.Type == ItemId::Coin) p.Count = coins;
  }
  return list;
}

// The rank is the player's place in the member list as it was received, counted from 1; nothing is
// sorted here. 0 means the rank is unknown.
int TeamTreasureManager::GetMyRank() const {
  const TeamTreasureInfo* info = Info();
  const std::string me = TeamEventSource::Current().UserIdMd5();
  // Without the check for an empty id, a member record whose id is also empty would be taken for
  // the player.
  if (!info || me.empty() || !info->TeamMemberList) return 0;
  for (size_t i = 0; i < info->TeamMemberList->size(); ++i)
    if ((*info->TeamMemberList)[i].userIdMd5 == me) return static_cast<int>(i) + 1;
  return 0;
}

PropConfig TeamTreasureManager::GetRankReward(int rank) const {
  // GetMyRank may answer 0 as well, so the range is tested after the lookup, and an unranked
  // player falls through to the empty reward.
  if (rank < 1) rank = GetMyRank();
  if (rank < 1 || rank > static_cast<int>(RankRewards().size())) return {};
  return RankRewards()[static_cast<size_t>(rank - 1)];
}

// The member's own record wins, even when its count is 0. The local counter is used only when
// there is no info, no matching member or no user data on that member.
int TeamTreasureManager::GetMyContribution(const TeamTreasureInfo* info) const {
  if (!info) info = Info();
  if (!info) return PDS::GetInt(K::TeamTreasureCnt);
  const std::string me = TeamEventSource::Current().UserIdMd5();
  if (!me.empty() && info->TeamMemberList)
    for (const VelmoraDefine::TeamTreasureMemberData& m : *info->TeamMemberList)
      if (m.userIdMd5 == me && m.userData) return m.userData->TeamTreasureCnt;
  return PDS::GetInt(K::TeamTreasureCnt);
}

// Only the first three stages are chests: a longer "stages" list must not keep a chest open that
// can never be claimed.
bool TeamTreasureManager::HasClaimableChest() const {
  const TeamTreasureInfo* info = Info();
  // A player without points has no claimable chest, however high the team's score is.
  if (!info || GetMyContribution() <= 0) return false;
  const std::vector<int> stages = GetStageThresholds(info->Level);
  // Fewer thresholds than chests must not be read past their end. With stages 100, 200, 300, a
  // score of 250 and only the first chest claimed, the second one makes the result true.
  const int chests = std::min(kChestCount, static_cast<int>(stages.size()));
  for (int i = 0; i < chests; ++i)
    if (TeamRecords::Get().GetTeamTreasureClaimState(i) <= 0 && info->Score >= stages[static_cast<size_t>(i)]) return true;
  return false;
}

bool TeamTreasureManager::AllChestsClaimed() const {
  const TeamTreasureInfo* info = Info();
  // Without info the thresholds are unknown, so the chests don't count as done and a claim can't
  // end the event early on this answer.
  if (!info) return false;
  const std::vector<int> stages = GetStageThresholds(info->Level);
  const int chests = std::min(kChestCount, static_cast<int>(stages.size()));
  for (int i = 0; i < chests; ++i)
    if (TeamRecords::Get().GetTeamTreasureClaimState(i) < 1) return false;
  return true;
}

void TeamTreasureManager::TryStart() {
  if (IsRunning()) return;
  // The two team events don't overlap: a battle blocks the treasure until its own running flag is
  // cleared, even after it has expired.
  if (const TeamEventMgrPort& battle = Port<TeamBattleManagerPort>::Get(); battle.IsRunning()) {
    if (battle.IsExpired()) Log::Info("[TeamTreasure] an expired team battle is not ended yet: the treasure waits");
    return;
  }
  const engine::DateTime now = engine::Time::UtcNow();
  const engine::DateTime start = WindowStart(now);
  const engine::DateTime end = start + kDuration;
  const GameUtil::DateParts d = GameUtil::Parts(start);
  // The record is looked up by the window's start date, not today's. A round started and finished
  // on Tuesday is stored under Monday, so Wednesday finds it and doesn't start a second one.
  if (TeamRecords::Get().HasTeamTreasureRecord(d.year, d.month, d.day)) return;
  // The end is exclusive: a window from Monday 08:00 to Friday 08:00 no longer starts at Friday
  // 08:00 exactly, the same instant at which IsExpired turns true.
  if (now < start || now >= end) return;
  // Tested before anything is written, so a later call can still start this week's round once the
  // node is there.
  if (ActivityStrategy::Instance().GetNode("task_limit_team_treasure") == nullptr) return;
  SDKInterface::TrackTA("start_team_treasure", [](TaProperties& p) { p.Add("level_id", PDS::GetInt(K::CurLevel)); });
  // Until a new round id arrives, ClaimChest refuses and ReportPendingChests waits, so nothing is
  // booked on the previous round.
  TeamEventSource::Current().ClearTreasureId();
  PDS::SetInt(K::TeamTreasureActivityState, 1);
  TeamRecords::Get().AddTeamTreasureRecord(d.year, d.month, d.day);
  PDS::SetDateTime(K::TeamTreasureActivityEndTime, end);
  PDS::SetInt(K::TeamTreasureCnt, 0);
  PDS::SetInt(K::TotalTeamTreasureCnt, 0);
  TeamRecords::Get().ResetTeamTreasureClaims();
  // Kept for End, which reports the difference: started at level 120 and ended at 135 gives a
  // pass_level_count of 15.
  PDS::SetInt(K::TeamTreasureStartLv, PDS::GetInt(K::CurLevel));
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshTeamTreasure);
}

// Grants nothing by itself; the rank reward is the caller's task. Only the running flag is
// cleared, while claim states, points and end time stay until the next TryStart. A second call
// returns at once, so the end is tracked once.
void TeamTreasureManager::End() {
  if (!IsRunning()) return;
  const TeamTreasureInfo* info = Info();
  int claimed = 0;
  for (int i = 0; i < kChestCount; ++i)
    if (TeamRecords::Get().GetTeamTreasureClaimState(i) > 0) ++claimed;
  const int rank = GetMyRank();
  const int teamLevel = info ? info->Level : 0;
  SDKInterface::TrackTA("end_team_treasure", [&](TaProperties& p) {
    p.Add("pass_level_count", PDS::GetInt(K::CurLevel) - PDS::GetInt(K::TeamTreasureStartLv));
    p.Add("team_level", teamLevel);
    p.Add("claim_num", claimed);
    p.Add("rank_num", rank);
  });
  PDS::SetInt(K::TeamTreasureActivityState, 0);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshTeamTreasure);
}

// ---------------- claims: one write each, the server told after ----------------

std::vector<std::string> TeamTreasureManager::PendingReports() { return RewardGrant::StoredIds(kPendingReportsKey); }

// Replaces the stored list as a whole: callers read it, change their copy and write that back.
void TeamTreasureManager::SetPendingReports(const std::vector<std::string>& ids) {
  RewardGrant::SetStoredIds(kPendingReportsKey, ids);
}

void TeamTreasureManager::EndIfDone(std::vector<PropConfig>& list) {
  if (!IsRunning()) return;
  // Before expiry all chests must be claimed; after it, a chest that is still claimable holds the
  // event open. EndWithRankReward repeats this test, so change both together.
  if (IsExpired() ? HasClaimableChest() : !AllChestsClaimed()) return;
  // Looked up before End, which clears the flag and notifies listeners.
  const PropConfig reward = GetRankReward(-1);
  End();
  if (reward.Type == ItemId::None) return;
  list.push_back(reward);
  // Rank 1 pays PreProp1, which the last chest's list already holds, so the same item can stand in
  // the list twice.
  GameUtil::MergePropConfigs(list);
}

std::optional<std::vector<PropConfig>> TeamTreasureManager::ClaimChest(int chestIndex, const TeamTreasureInfo& info) {
  const std::vector<int> stages = GetStageThresholds(info.Level);
  // The claim queues this id as its report, so without one it is refused before anything is
  // granted.
  const std::string round = TeamEventSource::Current().TreasureId();
  // A chest pays once, and only once its threshold is reached: a repeated or early tap is refused.
  if (chestIndex < 0 || static_cast<size_t>(chestIndex) >= stages.size() || TeamRecords::Get().GetTeamTreasureClaimState(chestIndex) >= 1 ||
      info.Score < stages[static_cast<size_t>(chestIndex)] || round.empty() || round.find('\n') != std::string::npos) {
    Log::InfoFormat("[TeamTreasure] chest {0} cannot be claimed now", chestIndex + 1);
    return std::nullopt;
  }
  std::vector<PropConfig> list = GetChestRewards(chestIndex, info.Level).value_or(std::vector<PropConfig>{});
  RewardGrant::Run("team_treasure_chest", [&] {
    // Has to come before EndIfDone, which reads the claim states: otherwise the claim of the last
    // chest would not end the event.
    TeamRecords::Get().SetTeamTreasureClaimState(chestIndex, 1);
    std::vector<std::string> pending = PendingReports();
    // One entry per claim, so equal ids are expected: three claims in a round store its id three
    // times.
    pending.push_back(round);
    SetPendingReports(pending);
    EndIfDone(list);
    // Follows EndIfDone so that a rank reward added to the list is granted together with the
    // chest.
    RewardGrant::AddItems("team_treasure_chest", list, ItemChangeReason::TeamTreasure);
    RewardGrant::Step("team_treasure_chest", "marked");
  });
  return list;
}

std::optional<std::vector<PropConfig>> TeamTreasureManager::EndWithRankReward() {
  // Tested ahead of the write so the caller can tell the cases apart: none means the event goes
  // on, an empty list that it ended without a rank reward.
  if (!IsRunning() || (IsExpired() ? HasClaimableChest() : !AllChestsClaimed())) return std::nullopt;
  std::vector<PropConfig> list;
  RewardGrant::Run("team_treasure_rank", [&] {
    EndIfDone(list);
    RewardGrant::AddItems("team_treasure_rank", list, ItemChangeReason::TeamTreasure);
    RewardGrant::Step("team_treasure_rank", "marked");
  });
  return list;
}

engine::Routine TeamTreasureManager::ReportPendingChests() {
  // One sender at a time: a claim made while a report is on its way is sent by the same loop.
  if (*reporting_) co_return;
  // The routine holds its own share of the flag, so it can still be cleared if the manager goes
  // away first.
  const std::shared_ptr<bool> busy = reporting_;
  *busy = true;
  // Clears the flag on every way out, including the early co_returns and a routine destroyed while
  // suspended. A flag left set would block all later sends.
  struct Release {
    std::shared_ptr<bool> flag;
    ~Release() { *flag = false; }
  } release{busy};
  const std::string round = TeamEventSource::Current().TreasureId();
  if (round.empty()) co_return;  // no round known yet: the reports wait
  std::vector<std::string> pending = PendingReports();
  const auto older = std::remove_if(pending.begin(), pending.end(), [&](const std::string& id) { return id != round; });
  if (older != pending.end()) {
    Log::InfoFormat("[TeamTreasure] {0} chest report(s) of a closed round dropped", static_cast<int>(pending.end() - older));
    pending.erase(older, pending.end());
    SetPendingReports(pending);
  }
  // Each try sends one report; a round holds at most its chests' claims.
  for (int tries = 0; tries < kChestCount && !PendingReports().empty(); ++tries) {
    // Shared with the request, which writes its outcome here; a failed one leaves the rest of the
    // queue for a later call.
    auto ok = std::make_shared<bool>(false);
    co_yield TeamEventSource::Current().CompleteTeamTreasure(round, ok);
    if (!*ok) {
      Log::InfoFormat("[TeamTreasure] a chest report of round {0} waits for the next try", round);
      co_return;
    }
    // Read again because a claim may have been queued while the routine was suspended; writing
    // back the earlier copy would lose it.
    std::vector<std::string> now = PendingReports();
    // Removes a single entry, since equal ids are separate claims: two of them become one, and the
    // loop sends that next.
    if (auto it = std::find(now.begin(), now.end(), round); it != now.end()) now.erase(it);
    SetPendingReports(now);
  }
}
