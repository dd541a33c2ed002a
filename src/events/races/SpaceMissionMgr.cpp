/*
 * Runs the space mission's rules on top of the shared group race: which stage is on, who has won
 * it, what it pays and when the player moves on. The stage index in PlayerDataStore is the key to
 * it all, picking target, group size, pictures and reward. A lost level goes through ResetCount,
 * which writes the count both locally and to the group. When the rank view closes, Settle pays a
 * due reward first and then calls CompleteStage, which leaves the group, clears the count and the
 * claimed flag, and lets an expired event end.
 */
#include "src/events/races/SpaceMissionMgr.h"

#include <algorithm>

#include "engine/core/Args.h"
#include "platform/SDKInterface.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnQuerySpaceMissionOver.h"
#include "src/core/ids/event/OnRefreshSpaceMission.h"
#include "src/core/ids/event/OnRefreshSpaceMissionHint.h"
#include "src/core/ids/event/OnRefreshSpaceMissionRank.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_2.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_2_OPEN.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_4.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_4_OPEN.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_6.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_BOX_6_OPEN.h"
#include "src/core/res/names/TextureName/SPACEMISSIONTOPBG1.h"
#include "src/core/res/names/TextureName/SPACEMISSIONTOPBG2.h"
#include "src/core/res/names/TextureName/SPACEMISSIONTOPBG3.h"
#include "src/core/view/UIMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/VelmoraDataFields.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/events/races/RaceRecords.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using VD = VelmoraDefine::VelmoraData;

namespace {

// Hands the shared race code this event's storage keys, backend fields and event ids. That code
// reads and writes through them, so a key borrowed from another race would mix the two races'
// progress.
GroupRace::Setup SpaceSetup() {
  GroupRace::Setup s;
  s.slot = 3;
  s.oddWeeks = true;
  s.switchRow = "task_cycle_space_mission";
  s.analyticsName = "space_mission";
  s.state = K::SpaceMissionActivityState;
  s.startTime = K::SpaceMissionActivityStartTime;
  s.endTime = K::SpaceMissionActivityEndTime;
  s.count = K::SpaceMissionCnt;
  s.time = K::SpaceMissionTime;
  s.claimed = K::SpaceMissionClaimed;
  s.localData = K::SpaceMissionLocalData;
  s.cycle = K::SpaceMissionCycle;
  s.cycleDay = K::SpaceMissionCycleDay;
  // Pointers to members: with them the shared code can read this race's count and time out of a
  // racer's VelmoraData without knowing the field names.
  s.countField = &VD::SpaceMissionCnt;
  s.timeField = &VD::SpaceMissionTime;
  s.onRefresh = GameEventIds::OnRefreshSpaceMission;
  s.onRefreshRank = GameEventIds::OnRefreshSpaceMissionRank;
  s.onRefreshHint = GameEventIds::OnRefreshSpaceMissionHint;
  s.onQueryOver = GameEventIds::OnQuerySpaceMissionOver;
  return s;
}

struct Stage {
  const char* planetKey;
  const char* titleKey;
  int racers;
  int target;
  SpriteName box, boxOpen;
  TextureName top;
};

// Indexed by the stored stage; the two numbers are racers, then target. The array has kStages
// entries, so raising kStages without adding a row leaves null text keys, which GetPlanetKey would
// turn into a std::string.
constexpr Stage kStageTable[SpaceMissionMgr::kStages] = {
    {"SpaceMissionMoon", "SpaceMission1", 5, 3, SpriteNames::UI_ICON_COMMON_BOX_2, SpriteNames::UI_ICON_COMMON_BOX_2_OPEN,
     TextureNames::SPACEMISSIONTOPBG1},
    {"SpaceMissionMars", "SpaceMission2", 4, 5, SpriteNames::UI_ICON_COMMON_BOX_4, SpriteNames::UI_ICON_COMMON_BOX_4_OPEN,
     TextureNames::SPACEMISSIONTOPBG2},
    {"SpaceMissionSaturn", "SpaceMission3", 3, 7, SpriteNames::UI_ICON_COMMON_BOX_6, SpriteNames::UI_ICON_COMMON_BOX_6_OPEN,
     TextureNames::SPACEMISSIONTOPBG3},
};

// The range check for the table: -1 and 3 both give null, and the callers choose their own
// fallback.
const Stage* StageAt(int stage) { return stage >= 0 && stage < SpaceMissionMgr::kStages ? &kStageTable[stage] : nullptr; }

}  // namespace

SpaceMissionMgr::SpaceMissionMgr() : GroupRaceOf(SpaceSetup()) {}

int SpaceMissionMgr::GetStage() const { return PDS::GetInt(K::SpaceMissionStage); }

// A stage outside the table falls back to the nearest end: -1 gives the Moon's 3, 5 gives Saturn's
// 7. The result is therefore never 0, which matters where counts are divided by it.
int SpaceMissionMgr::GetStageTarget() const {
  const int stage = GetStage();
  if (const Stage* s = StageAt(stage)) return s->target;
  return stage < 0 ? 3 : 7;
}

int SpaceMissionMgr::GetGroupSize() const {
  const int stage = GetStage();
  if (const Stage* s = StageAt(stage)) return s->racers;
  return stage < 0 ? 5 : 3;
}

TextureName SpaceMissionMgr::GetTopBackground() const {
  const Stage* s = StageAt(GetStage());
  return s ? s->top : TextureNames::None;
}

std::string SpaceMissionMgr::GetPlanetKey(int stage) {
  const Stage* s = StageAt(stage);
  return s ? s->planetKey : "";
}

std::string SpaceMissionMgr::GetStageTitleKey(int stage) {
  const Stage* s = StageAt(stage);
  return s ? s->titleKey : "";
}

SpriteName SpaceMissionMgr::GetBoxSprite(int stage, bool open) {
  const Stage* s = StageAt(stage);
  if (!s) return SpriteNames::None;
  return open ? s->boxOpen : s->box;
}

std::optional<std::vector<PropConfig>> SpaceMissionMgr::GetRankReward(int rank) const {
  using I = ItemId;
  // Indexed by stage, then by rank - 1, then by item. A stage has one list, so at stage 1 rank 1
  // gives the list starting with 100 coins, while rank 2 asks for index 1 of 1 and gets nothing.
  static const std::vector<std::vector<std::vector<PropConfig>>> kTable = {
      {{{I::Coin, 50}, {I::InfinityLife, 600}, {I::PreProp1, 1}, {I::PreProp2, 1}}},
      {{{I::Coin, 100}, {I::InfinityLife, 1200}, {I::Prop1, 1}, {I::Prop4, 1}, {I::PreProp1, 1}}},
      {{{I::Coin, 300}, {I::InfinityLife, 1800}, {I::Prop2, 1}, {I::Prop3, 1}, {I::PreProp1, 1}, {I::PreProp2, 1}}},
  };
  const int stage = GetStage();
  if (stage < 0 || stage >= static_cast<int>(kTable.size())) return std::nullopt;
  const auto& lists = kTable[static_cast<size_t>(stage)];
  // Compared as int before the cast to size_t below: rank 0 gives -1, which as an unsigned index
  // would be huge.
  if (rank - 1 < 0 || rank - 1 >= static_cast<int>(lists.size())) return std::nullopt;
  return lists[static_cast<size_t>(rank - 1)];
}

// Being first is not enough: with a target of 5, a rank 1 racer on 4 wins decides nothing. Rows
// without data are skipped because their count means nothing.
bool SpaceMissionMgr::CheckStageWinner(bool& own) const {
  own = false;
  const int target = GetStageTarget();
  int winners = 0;
  for (const RankRow& r : GetRankRows()) {
    if (!r.first.HasData || r.second > 1 || r.first.Data.SpaceMissionCnt < target) continue;
    ++winners;
    if (r.first.IsMe) own = true;
  }
  return winners > 0;
}

// True while the player stands at the target with a rank that pays and has not claimed yet.
// Reaching the target second gives false, because GetRankReward has no list for rank 2.
bool SpaceMissionMgr::HasReward() const {
  const int target = GetStageTarget();
  for (const RankRow& r : GetRankRows())
    if (r.first.HasData && r.first.IsMe && r.first.Data.SpaceMissionCnt >= target && GetRankReward(r.second))
      return !PDS::GetBool(K::SpaceMissionClaimed);
  return false;
}

// A stage taken by another racer is a result too, so this can be true when there is nothing to
// claim.
bool SpaceMissionMgr::HasResult() const { return IsRunning() && HasGroupId() && (IsStageDecided() || HasReward()); }

// The Moon, stage 0, gives no value. On Mars, with target 5, a count of 3 gives 2, while a count
// of 1 leaves 4 and a count of 5 leaves 0, both outside 1 to 3.
std::optional<int> SpaceMissionMgr::GetWinsLeft() const {
  if (!IsRunning() || IsExpired() || GetStage() < 1) return std::nullopt;
  const int left = GetStageTarget() - PDS::GetInt(K::SpaceMissionCnt);
  if (left < 1 || left > 3) return std::nullopt;
  return left;
}

// The three races exclude each other: while the cup race or the sky race runs, this one does not
// start, even if its window is open.
void SpaceMissionMgr::TryStart() {
  if (IsRunning() || Port<CupRaceMgrPort>::Get().IsRunning() || Port<SkyRaceMgrPort>::Get().IsRunning()) return;
  StartIfWindowOpen();
}

void SpaceMissionMgr::OnStarted() { PDS::SetInt(K::SpaceMissionStage, 0); }

void SpaceMissionMgr::TryEnd() {
  if (!EndIfExpired()) return;
  Track("end", [this](TaProperties& p) {
    p.Add("space_stage", GetStage() + 1);
    p.Add("join_count_cycle", PDS::GetInt(K::SpaceMissionCycle));
  });
}

// The rows are rebuilt before the events go out, because the rank view answers the first of them
// by reading those rows for its replay.
void SpaceMissionMgr::OnRankQueried() {
  RebuildRank();
  ZEventSystem::DispatchEvent(GameEventIds::OnQuerySpaceMissionOver);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSpaceMissionRank);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSpaceMissionHint);
}

VelmoraDataFields SpaceMissionMgr::ShowFields() const { return UserDataMgr::BuildSpaceMissionShowFields(); }

void SpaceMissionMgr::ResetCount() {
  const int count = PDS::GetInt(K::SpaceMissionCnt);
  // Taken once, so the local time and the one saved to the group are the same value.
  const engine::DateTime now = engine::Time::UtcNow();
  // A win at the target that is not settled yet stays: the stage is decided, and a loss after it
  // (the rank view closed early, or the run expired first) must not take the win back.
  if (HasGroupId() && count >= GetStageTarget()) return;
  PDS::SetInt(K::SpaceMissionCnt, 0);
  PDS::SetDateTime(K::SpaceMissionTime, now);
  if (!HasGroupId()) return;
  // The field names are strings the group's data is stored under and have to match the VelmoraData
  // members named in SpaceSetup.
  RaceGroups::Current().Save(GetGroupSlot(), {VelmoraDefine::IntDataField{"SpaceMissionCnt", 0},
                                              VelmoraDefine::DataTimeDataField{"SpaceMissionTime", now}});
  RefreshRank(true);
}

void SpaceMissionMgr::ClaimReward(int rank) {
  const std::optional<std::vector<PropConfig>> list = GetRankReward(rank);
  // The awards screen opens only after a successful payment. The dereference below depends on
  // PayRankReward returning false when there is no list.
  if (!PayRankReward(list, ItemChangeReason::SpaceMission)) return;
  UIMgr::Instance().OpenView<UIViews::Awards>({*list});
}

void SpaceMissionMgr::CompleteStage(bool won) {
  // Tracked before anything changes: the lines below leave the group and may raise the stage, and
  // the report needs the old stage and rank. Stages are reported from 1, so stored 0 goes out as
  // 1.
  Track("complete", [this](TaProperties& p) {
    p.Add("space_stage", GetStage() + 1);
    p.Add("rank_num", GetMyRank());
    p.Add("join_count_cycle", PDS::GetInt(K::SpaceMissionCycle));
  });
  LeaveGroup();
  PDS::SetInt(K::SpaceMissionCnt, 0);
  RaceRecords::Get().shownSpaceMissionCnt() = 0;
  PDS::SetBool(K::SpaceMissionClaimed, false);
  // Saturn repeats after a win: stage 2 gives min(3, 2) = 2. A stage that was not won keeps its
  // index and is raced again in a new group.
  if (won) PDS::SetInt(K::SpaceMissionStage, std::min(GetStage() + 1, kStages - 1));
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSpaceMissionRank);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSpaceMissionHint);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSpaceMission);
  // Last, so that an event which expired during the stage ends only after the stage was settled
  // and its state cleared.
  TryEnd();
}

void SpaceMissionMgr::Settle(bool claimRequested) {
  // An expired event pays a due reward without being asked, since there will be no later chance to
  // claim it. Otherwise payment needs the player's request.
  if ((IsExpired() && HasReward()) || claimRequested) ClaimReward(GetMyRank());
  if (!HasGroupId()) return;
  if (PDS::GetBool(K::SpaceMissionClaimed)) {
    CompleteStage(true);
    return;
  }
  bool own = false;
  // A reward still waiting keeps the group, so the player can claim it at a later visit. On expiry
  // the `||` skips CheckStageWinner and `own` stays false, so the stage closes as not won.
  if (!HasReward() && (IsExpired() || CheckStageWinner(own))) CompleteStage(own);
}
