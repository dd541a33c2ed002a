/*
 * Runs the sky race on top of the shared group race logic: SkySetup hands the base its storage
 * keys, data fields and event ids, and the methods here add the finish line, the rewards and the
 * settlement. The standing is worked out from the rank rows on each call, while the claimed flag
 * and the cycle come from PlayerDataStore. Settle drives the end of a race: it pays through
 * ClaimReward, then CompleteRace leaves the group, clears the progress and lets TryEnd close an
 * expired run.
 */
#include "src/events/races/SkyRaceMgr.h"

#include "engine/core/Args.h"
#include "platform/SDKInterface.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnQuerySkyRaceOver.h"
#include "src/core/ids/event/OnRefreshSkyRace.h"
#include "src/core/ids/event/OnRefreshSkyRaceHint.h"
#include "src/core/ids/event/OnRefreshSkyRaceRank.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/view/UIMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/events/races/RaceRecords.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using VD = VelmoraDefine::VelmoraData;

namespace {

GroupRace::Setup SkySetup() {
  GroupRace::Setup s;
  s.slot = 2;
  s.oddWeeks = false;
  s.switchRow = "task_cycle_sky_race";
  s.analyticsName = "sky_race";
  s.state = K::SkyRaceActivityState;
  s.startTime = K::SkyRaceActivityStartTime;
  s.endTime = K::SkyRaceActivityEndTime;
  s.count = K::SkyRaceCnt;
  s.time = K::SkyRaceTime;
  s.claimed = K::SkyRaceClaimed;
  s.localData = K::SkyRaceLocalData;
  s.cycle = K::SkyRaceCycle;
  s.cycleDay = K::SkyRaceCycleDay;
  s.countField = &VD::SkyRaceCnt;
  s.timeField = &VD::SkyRaceTime;
  s.onRefresh = GameEventIds::OnRefreshSkyRace;
  s.onRefreshRank = GameEventIds::OnRefreshSkyRaceRank;
  s.onRefreshHint = GameEventIds::OnRefreshSkyRaceHint;
  s.onQueryOver = GameEventIds::OnQuerySkyRaceOver;
  return s;
}

}  // namespace

SkyRaceMgr::SkyRaceMgr() : GroupRaceOf(SkySetup()) {}

std::optional<std::vector<PropConfig>> SkyRaceMgr::GetRankReward(int rank) {
  using I = ItemId;
  static const std::vector<std::vector<PropConfig>> kTable = {
      {{I::Coin, 500}, {I::Prop2, 2}, {I::Prop3, 2}, {I::PreProp1, 2}, {I::PreProp2, 2}},
      {{I::Coin, 100}, {I::Prop1, 1}, {I::Prop4, 1}, {I::PreProp1, 1}, {I::PreProp2, 1}},
      {{I::Coin, 50}, {I::Prop1, 1}, {I::PreProp1, 1}},
  };
  // Ranks count from 1 and the table from 0: rank 3 reads index 2, while ranks 0 and 4 give
  // nullopt.
  if (rank - 1 < 0 || rank - 1 >= static_cast<int>(kTable.size())) return std::nullopt;
  return kTable[static_cast<size_t>(rank - 1)];
}

std::string SkyRaceMgr::GetFinishDescKey() const {
  const int rank = GetMyRank();
  if (rank <= 1) return "FinishFirstDesc";
  if (rank == 2) return "FinishSecondDesc";
  if (rank == 3) return "FinishThirdDesc";
  return "";
}

bool SkyRaceMgr::IsRaceOver() const {
  int finished = 0;
  // Rows without data are passed over. Counts of 15, 15 and 14 make two finishers, so the race
  // goes on; a third 15 ends it.
  for (const RankRow& r : GetRankRows())
    if (r.first.HasData && r.first.Data.SkyRaceCnt >= kFinishLine) ++finished;
  return finished >= kRewardedRanks;
}

bool SkyRaceMgr::HasReward() const {
  for (const RankRow& r : GetRankRows())
    if (r.first.HasData && r.first.IsMe && r.second <= kRewardedRanks && r.first.Data.SkyRaceCnt >= kFinishLine)
      return !PDS::GetBool(K::SkyRaceClaimed);
  return false;
}

// Either end of the race is a result: three racers have finished, or the player has a reward
// waiting while others still race.
bool SkyRaceMgr::HasResult() const { return IsRunning() && HasGroupId() && (IsRaceOver() || HasReward()); }

std::optional<int> SkyRaceMgr::GetWinsLeft() const {
  if (!IsRunning() || IsExpired()) return std::nullopt;
  const int count = PDS::GetInt(K::SkyRaceCnt);
  // A count of 12 gives 3 wins left and 14 gives 1; at 15 nothing is left to win, so the answer is
  // nullopt.
  if (count < 12 || count > 14) return std::nullopt;
  return kFinishLine - count;
}

void SkyRaceMgr::TryStart() {
  // The three races exclude each other: a running cup race or space mission keeps this one from
  // starting.
  if (IsRunning() || Port<CupRaceMgrPort>::Get().IsRunning() || Port<SpaceMissionMgrPort>::Get().IsRunning()) return;
  StartIfWindowOpen();
}

void SkyRaceMgr::TryEnd() {
  if (!EndIfExpired()) return;
  Track("end", [](TaProperties& p) { p.Add("join_count_cycle", PDS::GetInt(K::SkyRaceCycle)); });
}

void SkyRaceMgr::OnRankQueried() {
  // The rows are rebuilt before the events go out, because listeners such as the rank view read
  // them in their handlers.
  RebuildRank();
  ZEventSystem::DispatchEvent(GameEventIds::OnQuerySkyRaceOver);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSkyRaceHint);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSkyRaceRank);
}

VelmoraDataFields SkyRaceMgr::ShowFields() const { return UserDataMgr::BuildSkyRaceShowFields(); }

void SkyRaceMgr::ClaimReward(int rank) {
  const std::optional<std::vector<PropConfig>> list = GetRankReward(rank);
  if (!PayRankReward(list, ItemChangeReason::SkyRace)) return;
  UIMgr::Instance().OpenView<UIViews::Awards>({*list});
}

void SkyRaceMgr::CompleteRace() {
  // Tracked before LeaveGroup, while the player still belongs to the group whose rank is reported.
  Track("complete", [this](TaProperties& p) {
    p.Add("rank_num", GetMyRank());
    p.Add("join_count_cycle", PDS::GetInt(K::SkyRaceCycle));
  });
  LeaveGroup();
  PDS::SetInt(K::SkyRaceCnt, 0);
  RaceRecords::Get().shownSkyRaceCnt() = 0;
  PDS::SetBool(K::SkyRaceClaimed, false);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSkyRaceHint);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSkyRaceRank);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSkyRace);
  TryEnd();
}

void SkyRaceMgr::Settle(bool claimRequested) {
  if ((IsExpired() && HasReward()) || claimRequested) ClaimReward(GetMyRank());
  // The claimed flag is read after the claim above, so a reward paid there can complete the race
  // in the same call. Without a reward, rank 5 completes once three racers have finished or the
  // run has expired.
  if (HasGroupId() && (PDS::GetBool(K::SkyRaceClaimed) || (!HasReward() && (IsExpired() || IsRaceOver())))) CompleteRace();
}
