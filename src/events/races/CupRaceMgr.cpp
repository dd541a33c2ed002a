/*
 * Runs the cup race's life as a few player-data values: a running flag, start and end dates, a
 * multiplier index and a first-try mark. TryStart writes them for a new window and forgets the
 * earlier group; JoinTask then obtains a group id, without which the player has no rank. Ranks and
 * rewards are worked out on request from the group's rows and a fixed table. End accepts only an
 * expired race, pays the place and clears the running flag, which lets TryStart open the next one.
 */
#include "src/events/races/CupRaceMgr.h"

#include <algorithm>

#include "engine/core/Args.h"
#include "platform/SDKInterface.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnRefreshCup.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_GIFT_BLUE.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_GIFT_GREEN.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_GIFT_PURPLE.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_GIFT_RED.h"
#include "src/core/view/UIMgr.h"
#include "src/events/races/GroupRace.h"
#include "src/events/races/RaceGroups.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/events/races/RaceRecords.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;

const PropConfig& CupRaceMgr::StartGift() {
  static const PropConfig kGift{ItemId::InfinityLife, 1800};
  return kGift;
}

const std::vector<std::vector<PropConfig>>& CupRaceMgr::RankRewards() {
  using I = ItemId;
  // Built once, on the first call, and shared by reference afterwards. Row 0 belongs to place 1,
  // so readers index it with place - 1.
  static const std::vector<std::vector<PropConfig>> kTable = [] {
    std::vector<std::vector<PropConfig>> t = {
        {{I::Coin, 1000}, {I::Prop1, 3}, {I::Prop2, 3}, {I::Prop3, 3}, {I::Prop4, 3}, {I::PreProp1, 3}, {I::PreProp2, 3}},
        {{I::Coin, 300}, {I::Prop1, 2}, {I::Prop2, 2}, {I::Prop4, 2}, {I::PreProp1, 2}, {I::PreProp2, 2}},
        {{I::Coin, 100}, {I::Prop1, 1}, {I::Prop4, 1}, {I::PreProp1, 1}, {I::PreProp2, 1}},
    };
    // Seven equal rows follow the three written out, which gives ten. GetRankRewards takes its
    // upper limit from this size, so adding a row extends the paid places.
    for (int place = 4; place <= 10; ++place) t.push_back({{I::Prop1, 1}, {I::PreProp1, 1}, {I::PreProp2, 1}});
    return t;
  }();
  return kTable;
}

bool CupRaceMgr::IsRunning() const { return PDS::GetInt(K::CupActivityState) > 0; }

// The running flag ignores the clock, so a race past its end date stays running and expired until
// End clears the flag.
bool CupRaceMgr::IsExpired() const { return IsRunning() && engine::Time::UtcNow() >= GetEndTime(); }

bool CupRaceMgr::HasGroupId() const { return !RaceGroups::Current().GroupId(kSlot).empty(); }

engine::DateTime CupRaceMgr::GetStartTime() const { return PDS::GetDateTime(K::CupActivityStartTime); }

engine::DateTime CupRaceMgr::GetEndTime() const { return PDS::GetDateTime(K::CupActivityEndTime); }

std::chrono::seconds CupRaceMgr::GetTimeLeft() const {
  return engine::SecondsBetween(engine::Time::UtcNow(), GetEndTime());
}

void CupRaceMgr::ShowTimeLeft(engine::RichText* label) const {
  GameUtil::SetCountdownText(label, static_cast<float>(GetTimeLeft().count()));
}

int CupRaceMgr::GetMultiplierIndex() const { return PDS::GetInt(K::CupMultipleIndex); }

int CupRaceMgr::GetMultiplier(int index) const {
  // A negative index stands for the stored one. The clamp keeps the read inside the table: 7
  // becomes 4 and gives 10.
  if (index < 0) index = GetMultiplierIndex();
  constexpr int last = static_cast<int>(std::size(kMultipliers)) - 1;
  return kMultipliers[std::clamp(index, 0, last)];
}

void CupRaceMgr::StepMultiplier() {
  constexpr int last = static_cast<int>(std::size(kMultipliers)) - 1;
  // Climbs one step and stays on the last: index 0 becomes 1 (x2), while 4 stays 4 (x10).
  PDS::SetInt(K::CupMultipleIndex, std::min(GetMultiplierIndex() + 1, last));
}

void CupRaceMgr::ResetMultiplier() { PDS::SetInt(K::CupMultipleIndex, 0); }

int CupRaceMgr::GetMyRank() const {
  // Without a group id there is no race to be placed in: a list kept from an earlier race must not
  // rank the player.
  if (!HasGroupId()) return 0;
  const std::vector<VelmoraDefine::RankField> rows = RaceGroups::Current().Rows(kSlot);
  // The place is the row's position in the list, so the result depends on the order in which Rows
  // returns it.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].IsMe) return static_cast<int>(i) + 1;
  return 0;
}

std::optional<std::vector<PropConfig>> CupRaceMgr::GetRankRewards(int rank) const {
  if (rank < 0) rank = GetMyRank();
  const auto& table = RankRewards();
  // Rank 0, which GetMyRank returns for an unplaced player, ends here as no reward, and so does
  // 11.
  if (rank < 1 || rank > static_cast<int>(table.size())) return std::nullopt;
  return table[static_cast<size_t>(rank - 1)];
}

SpriteName CupRaceMgr::GetRankGiftSprite(int rank) const {
  static constexpr SpriteName kSprites[] = {SpriteNames::UI_ICON_COMMON_GIFT_RED, SpriteNames::UI_ICON_COMMON_GIFT_PURPLE,
                                            SpriteNames::UI_ICON_COMMON_GIFT_BLUE, SpriteNames::UI_ICON_COMMON_GIFT_GREEN};
  if (rank < 0) rank = GetMyRank();
  // Place 1 maps to sprite 0 and place 6 is clamped from 5 to 3. Rank 0 also lands on sprite 0, so
  // callers check for rewards before they show the gift.
  return kSprites[std::clamp(rank - 1, 0, 3)];
}

void CupRaceMgr::TryStart() {
  // The cup does not start while one of the other two races runs.
  if (IsRunning() || Port<SkyRaceMgrPort>::Get().IsRunning() || Port<SpaceMissionMgrPort>::Get().IsRunning()) return;
  for (int day : kStartDays) {
    const engine::DateTime now = engine::Time::UtcNow();
    const engine::DateTime start = RaceCalendar::WindowStart(now, day);
    const GameUtil::DateParts d = GameUtil::Parts(start);
    // The record is keyed by the window's start date, so a race that ended inside its window is
    // not started a second time.
    if (RaceRecords::Get().HasCupRaceRecord(d.year, d.month, d.day)) continue;
    const engine::DateTime end = start + std::chrono::hours(48);
    // The start belongs to the window and the end does not. On Wednesday at 08:00 Monday's window
    // is over and Wednesday's has begun, so the two never both match.
    if (now < start || now >= end) continue;
    if (ActivityStrategy::Instance().GetNode("task_limit_cup_tournament") == nullptr) continue;
    SDKInterface::TrackTA("start_cup_tournament", [](TaProperties& p) { p.Add("level_id", PDS::GetInt(K::CurLevel)); });
    // The old id has to go: JoinBody returns at once while one is set, and the player would stay
    // in the earlier group.
    RaceGroups::Current().ClearGroupId(kSlot);
    RaceGroups::Current().DropRows(kSlot);  // the new race's places come from its own group
    PDS::SetInt(K::CupActivityState, 1);
    PDS::SetDateTime(K::CupActivityStartTime, start);
    PDS::SetDateTime(K::CupActivityEndTime, end);
    PDS::SetInt(K::CupCnt, 0);
    PDS::SetBool(K::HasTryJoinCupRace, false);
    PDS::SetInt(K::CupMultipleIndex, 0);
    RaceRecords::Get().shownCupMultipleIndex() = 0;
    // Kept for End's report: a start at level 120 and an end at level 135 count as 15 passed
    // levels.
    PDS::SetInt(K::CupRaceStartLevel, PDS::GetInt(K::CurLevel));
    ZEventSystem::DispatchEvent(GameEventIds::OnRefreshCup);
    // Recorded only once the race has started, so a call that was turned away above leaves the
    // window open for a later one.
    RaceRecords::Get().AddCupRaceRecord(d.year, d.month, d.day);
    return;
  }
}

bool CupRaceMgr::GrantStartGift() {
  if (PDS::GetBool(K::HasTryJoinCupRace)) return false;
  RewardGrant::Pay("cup_start_gift", {StartGift()}, ItemChangeReason::CupRaceStart, [] { PDS::SetBool(K::HasTryJoinCupRace, true); });
  return true;
}

void CupRaceMgr::End(int rank) {
  // Also makes a repeated call harmless: the first one clears the running flag, so the second
  // returns here without paying.
  if (!IsExpired()) return;
  if (rank < 0) rank = GetMyRank();
  SDKInterface::TrackTA("end_cup_tournament", [rank](TaProperties& p) {
    const int level = PDS::GetInt(K::CurLevel);
    p.Add("level_id", level);
    p.Add("rank_num", rank);
    p.Add("pass_level_count", level - PDS::GetInt(K::CupRaceStartLevel));
  });
  // The end of the cup and its reward are one write.
  const std::optional<std::vector<PropConfig>> list = GetRankRewards(rank);
  // Called with an empty list too, because the callback that ends the race travels with the
  // payment.
  RewardGrant::Pay("cup_race", list.value_or(std::vector<PropConfig>{}), ItemChangeReason::CupRace,
                   [] { PDS::SetInt(K::CupActivityState, 0); });
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshCup);
  if (!list) return;
  UIMgr::Instance().OpenView<UIViews::Awards>({*list});
}

engine::Routine CupRaceMgr::JoinTask() { return WaitSharedTask(&joinTask_, [] { return JoinBody(); }); }

engine::Routine CupRaceMgr::JoinBody() {
  CupRaceMgr& mgr = CupRaceMgr::Instance();
  // Callers may ask without checking first. Join's outcome is not returned, so they test
  // HasGroupId after the wait.
  if (mgr.HasGroupId()) co_return;
  co_yield RaceGroups::Current().Join(kSlot, mgr.GetStartTime(), mgr.GetEndTime(), true, 0, false,
                                      UserDataMgr::BuildCupRankShowFields());
}
