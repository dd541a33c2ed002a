/*
 * Runs one team battle from the player's stored state and the backend's battle data. TryStart
 * opens a battle inside the weekly window and stores its end, the status queries read that state
 * while it lasts, and End pays the awards and clears the state once the stored end has passed. An
 * expired battle therefore still counts as running until End is called. Participation comes from
 * TeamEventSource, so End can only pay when that data is present.
 */
#include "src/teams/TeamBattleManager.h"

#include "engine/core/Args.h"
#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnRefreshTeamBattle.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/view/UIMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/teams/TeamEventSource.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;

namespace {
constexpr int32_t kCoin = static_cast<int32_t>(ItemId::Coin);
}

const std::vector<TeamBattleAward>& TeamBattleManager::TeamRankAwards() {
  // Rows stand in rank order because GetRankAward indexes them with rank - 1, and the number of
  // rows sets the lowest place that is paid.
  static const std::vector<TeamBattleAward> kTable = {
      {kCoin, -1, 3000}, {kCoin, -1, 2000}, {kCoin, -1, 1000}, {kCoin, -1, 800}, {kCoin, -1, 500}};
  return kTable;
}

const std::vector<TeamBattleAward>& TeamBattleManager::MemberRankAwards() {
  static const std::vector<TeamBattleAward> kTable = {{static_cast<int32_t>(ItemId::Prop3), -1, 1},
                                                      {static_cast<int32_t>(ItemId::Prop2), -1, 1},
                                                      {static_cast<int32_t>(ItemId::Prop1), -1, 1}};
  return kTable;
}

engine::DateTime TeamBattleManager::WindowStart(engine::DateTime utcNow) {
  // The start hour is added to what WeekdayStart returns, so the Friday 08:00 start relies on that
  // helper giving the day's midnight.
  return UIUtil::WeekdayStart(utcNow, EventWeekday, kStartHour, 0, 0) + std::chrono::hours(kStartHour);
}

bool TeamBattleManager::IsRunning() const { return PDS::GetInt(K::TeamBattleState) > 0; }

engine::DateTime TeamBattleManager::EndTime() const {
  // A running battle without a stored end counts as ending now.
  if (!PDS::HasKey(K::TeamBattleEndTime)) return engine::Time::UtcNow();
  return PDS::GetDateTime(K::TeamBattleEndTime);
}

// The end itself is already expired, which matches TryStart's window, where the end is excluded.
bool TeamBattleManager::IsExpired() const { return IsRunning() && engine::Time::UtcNow() >= EndTime(); }

std::chrono::seconds TeamBattleManager::GetTimeLeft() const {
  return engine::SecondsBetween(engine::Time::UtcNow(), EndTime());
}

void TeamBattleManager::ShowTimeLeft(engine::RichText* label) const {
  GameUtil::SetCountdownText(label, static_cast<float>(GetTimeLeft().count()));
}

bool TeamBattleManager::HasBattleId() const { return !TeamEventSource::Current().BattleId().empty(); }

TeamBattleStatus TeamBattleManager::GetBattleStatus() const {
  // An expired battle reports NotOpen although IsRunning stays true until End clears the state.
  if (!IsRunning() || IsExpired()) return TeamBattleStatus::NotOpen;
  const TeamEventSource& source = TeamEventSource::Current();
  if (source.TeamId().empty()) return TeamBattleStatus::NoTeam;
  const std::optional<VelmoraDefine::UserTeamData> flags = source.UserTeam();
  // A player with a team but without flags gets Unknown, so absent data is not mistaken for a
  // closed battle.
  if (!flags) return TeamBattleStatus::Unknown;
  if (!flags->isBattleOpen) return TeamBattleStatus::NotOpen;
  if (flags->isBattleLessMinMember) return TeamBattleStatus::MemberLack;
  return TeamBattleStatus::OK;
}

TeamBattleStatus TeamBattleManager::GetBattleJoinStatus() const {
  const TeamBattleStatus status = GetBattleStatus();
  // A ban only replaces OK: a banned player in a team that is too small still gets MemberLack.
  if (status != TeamBattleStatus::OK) return status;
  const std::optional<VelmoraDefine::UserTeamData> flags = TeamEventSource::Current().UserTeam();
  return flags && flags->isBattleBan ? TeamBattleStatus::Ban : status;
}

bool TeamBattleManager::HasTakenPart() const {
  TeamEventSource& source = TeamEventSource::Current();
  const std::optional<VelmoraDefine::UserTeamData> flags = source.UserTeam();
  // Each missing piece of data counts as not having taken part, and End then pays nothing.
  if (!flags || flags->isBattleBan) return false;
  const VelmoraDefine::TeamBattleInfo* info = source.BattleInfo();
  if (!info || !info->TeamMemberList) return false;
  const std::string me = source.UserIdMd5();
  if (me.empty()) return false;
  for (const VelmoraDefine::TeamBattleMemberData& m : *info->TeamMemberList)
    if (m.userIdMd5 == me) return m.userData && m.userData->BattleCnt > 0;
  return false;
}

int TeamBattleManager::GetMyRank(int mode, int& count) const {
  // The count is set before the player is looked up, so a list of 20 without him gives rank 0 and
  // count 20. The rank is the position in the backend's list plus one; nothing is sorted here, so
  // the list must arrive in rank order.
  count = 0;
  TeamEventSource& source = TeamEventSource::Current();
  if (mode == 0) {
    const std::string team = source.TeamId();
    if (team.empty()) return 0;
    const VelmoraDefine::TeamBattleInfo* info = source.BattleInfo();
    if (!info || !info->GlobalList) return 0;
    count = static_cast<int>(info->GlobalList->size());
    for (size_t i = 0; i < info->GlobalList->size(); ++i)
      if ((*info->GlobalList)[i].teamId == team) return static_cast<int>(i) + 1;
    return 0;
  }
  const VelmoraDefine::TeamBattleInfo* info = source.BattleInfo();
  if (!info || !info->TeamMemberList) return 0;
  count = static_cast<int>(info->TeamMemberList->size());
  const std::string me = source.UserIdMd5();
  if (me.empty()) return 0;
  for (size_t i = 0; i < info->TeamMemberList->size(); ++i)
    if ((*info->TeamMemberList)[i].userIdMd5 == me) return static_cast<int>(i) + 1;
  return 0;
}

TeamBattleAward TeamBattleManager::GetRankAward(int rank, int table) {
  const std::vector<TeamBattleAward>& rows = table == 0 ? TeamRankAwards() : MemberRankAwards();
  // Rank 0 means not found and falls out here too. In table 0 rank 5 gives 500 coins and rank 6
  // the empty award; in table 1 rank 4 is already empty.
  if (rank < 1 || rank > static_cast<int>(rows.size())) return {0, -1, 0};
  return rows[static_cast<size_t>(rank - 1)];
}

void TeamBattleManager::AddAward(std::vector<PropConfig>& list, const TeamBattleAward& award) {
  const ItemId item = static_cast<ItemId>(award.item);
  // One entry per item: 3000 coins followed by 500 coins leave a single entry of 3500.
  for (PropConfig& p : list)
    if (p.Type == item) {
      p.Count += award.count;
      return;
    }
  list.emplace_back(item, award.count);
}

void TeamBattleManager::TryStart() {
  if (IsRunning()) {
    // The result view ends it once it has the final ranks; until then no team event starts.
    if (IsExpired()) Log::Info("[TeamBattle] the expired battle is not ended yet: no team event starts");
    return;
  }
  // The treasure event and the battle exclude each other, so a running one blocks the start.
  if (Port<TeamTreasureManagerPort>::Get().IsRunning()) return;
  const engine::DateTime now = engine::Time::UtcNow();
  const engine::DateTime start = WindowStart(now);
  // The end is derived from the window's start and not from now, so a player who starts on Sunday
  // still ends on Monday 08:00.
  const engine::DateTime end = start + kDuration;
  if (now < start || now >= end) return;
  if (ActivityStrategy::Instance().GetNode("task_limit_team_battle") == nullptr) return;
  TeamEventSource& source = TeamEventSource::Current();
  // The old battle's id and team data go before the state is set, so they are not read as the new
  // battle's.
  source.ClearBattleId();
  source.ClearUserTeamData();
  PDS::SetInt(K::TeamBattleState, 1);
  PDS::SetDateTime(K::TeamBattleEndTime, end);
  PDS::SetInt(K::BattleCnt, 0);
  PDS::SetInt(K::TotalBattleCnt, 0);
  // End subtracts this level from the current one to report the levels passed during the battle.
  PDS::SetInt(K::TeamBattleStartLv, PDS::GetInt(K::CurLevel));
  SDKInterface::TrackTA("start_team_battle", [](TaProperties& p) { p.Add("level_id", PDS::GetInt(K::CurLevel)); });
  // Dispatched last, so listeners find the state, the end and the counters already written.
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshTeamBattle);
}

void TeamBattleManager::End(int teamRank, int memberRank) {
  // Ends nothing early, and a second call finds the state cleared and pays nothing.
  if (!IsExpired()) return;
  if (teamRank < 0) teamRank = GetMyRank(0);
  if (memberRank < 0) memberRank = GetMyRank(1);
  SDKInterface::TrackTA("end_team_battle", [teamRank](TaProperties& p) {
    const int level = PDS::GetInt(K::CurLevel);
    p.Add("level_id", level);
    p.Add("rank_num", teamRank);
    p.Add("pass_level_count", level - PDS::GetInt(K::TeamBattleStartLv));
  });
  // The end of the battle and its awards are one write.
  std::vector<PropConfig> list;
  // A team's rank alone earns nothing without the player's own part in it. Second team place and
  // first member place give 2000 coins and one Prop3.
  if (HasTakenPart()) {
    if (teamRank > 0)
      if (const TeamBattleAward a = GetRankAward(teamRank, 0); a.count > 0) AddAward(list, a);
    if (memberRank > 0)
      if (const TeamBattleAward a = GetRankAward(memberRank, 1); a.count > 0) AddAward(list, a);
  }
  // Called with an empty list too, because its callback is what resets the state; a battle left
  // running would keep TryStart from opening the next one.
  RewardGrant::Pay("team_battle", list, ItemChangeReason::TeamBattle, [] { PDS::SetInt(K::TeamBattleState, 0); });
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshTeamBattle);
  if (list.empty()) return;
  UIMgr::Instance().OpenView<UIViews::Awards>({list});
}
