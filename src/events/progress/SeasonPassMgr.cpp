/*
 * Holds the table of stages in memory and keeps all progress in player data and the claims in
 * SeasonRecords. TryStart resets a season, AddCollect turns tickets into stages and, beyond the
 * last row, into a bank, and ClaimAward or EndAndCollectAwards pays what was reached. BookPass
 * opens the paid column. The Show keys hold the progress already displayed; here they are reset
 * and compared with the real values. Season times are in UTC.
 */
#include "src/events/progress/SeasonPassMgr.h"

#include <algorithm>
#include <chrono>

#include "platform/SDKInterface.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnBuySeasonPass.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/event/OnRefreshSeason.h"
#include "src/core/ids/event/ShowBuyPassOver.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/player/timed/PrivilegeRegistry.h"
#include "src/events/progress/SeasonRecords.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using I = ItemId;

SeasonAward PropAward(I item, int32_t count) { return SeasonAward::MakeProp(item, count); }
SeasonAward B(int32_t box, std::vector<PropConfig> awards) { return SeasonAward::MakeBox(box, std::move(awards)); }

}  // namespace

// The privilege is the default award, with no item or box filled in; BookPass is what gives the
// privileges themselves.
SeasonAward SeasonAward::MakePrivilege() { return SeasonAward{}; }

SeasonAward SeasonAward::MakeProp(ItemId item, int32_t count) {
  SeasonAward a;
  a.Kind = SeasonAwardKind::Prop;
  a.Item = item;
  a.Count = count;
  return a;
}

SeasonAward SeasonAward::MakeBox(int32_t boxId, std::vector<PropConfig> awards) {
  SeasonAward a;
  a.Kind = SeasonAwardKind::Box;
  a.BoxId = boxId;
  a.Awards = std::move(awards);
  return a;
}

std::vector<PropConfig> SeasonAward::GetAwards() const {
  switch (Kind) {
    case SeasonAwardKind::Box: return Awards;
    case SeasonAwardKind::Prop: return {PropConfig(Item, Count)};
    // Gives an empty list, so callers can append or pay any award without testing its kind first.
    default: return {};
  }
}

SeasonPassMgr::SeasonPassMgr() {
  auto row = [this](int32_t threshold, SeasonAward free, SeasonAward paid) {
    table_.Rows.push_back(SeasonStageConfig{threshold, std::move(free), std::move(paid)});
  };
  // A threshold is the number of tickets needed to pass that row, not a running total. The row's
  // index is both the stage and the key of its claims, so inserting a row shifts saved progress.
  // Row 0 costs nothing because a season starts at stage 1, with row 0 already reached. Every
  // fifth row from 5 to 30 holds boxes.
  row(0, PropAward(I::PreProp2, 1), SeasonAward::MakePrivilege());
  row(1, PropAward(I::PreProp3, 1), PropAward(I::InfinityLife, 900));
  row(1, PropAward(I::PreProp1, 1), PropAward(I::Prop1, 1));
  row(1, PropAward(I::InfinityLife, 600), PropAward(I::Coin, 200));
  row(1, PropAward(I::Coin, 100), PropAward(I::Prop4, 1));
  row(3, B(1, {{I::InfinityLife, 900}, {I::PreProp1, 1}}), B(2, {{I::Coin, 100}, {I::Prop1, 1}, {I::InfinityPreProp1, 900}}));
  row(2, PropAward(I::Prop1, 1), PropAward(I::InfinityPreProp3, 900));
  row(2, PropAward(I::PreProp2, 1), PropAward(I::PreProp1, 2));
  row(2, PropAward(I::InfinityPreProp3, 900), PropAward(I::Prop2, 2));
  row(2, PropAward(I::PreProp1, 1), PropAward(I::Prop1, 2));
  row(4, B(1, {{I::PreProp3, 1}, {I::PreProp1, 1}, {I::Prop3, 1}}), B(2, {{I::Coin, 200}, {I::Prop2, 2}, {I::Prop3, 2}}));
  row(3, PropAward(I::Prop4, 1), PropAward(I::InfinityPreProp1, 900));
  row(3, PropAward(I::Coin, 100), PropAward(I::Prop3, 2));
  row(3, PropAward(I::PreProp3, 2), PropAward(I::Coin, 300));
  row(3, PropAward(I::PreProp1, 1), PropAward(I::PreProp2, 2));
  row(6, B(1, {{I::PreProp2, 1}, {I::Prop4, 1}}),
      B(3, {{I::Coin, 300}, {I::InfinityLife, 3600}, {I::PreProp1, 2}, {I::Prop2, 2}}));
  row(4, PropAward(I::PreProp2, 1), PropAward(I::Prop4, 2));
  row(4, PropAward(I::Coin, 100), PropAward(I::InfinityPreProp2, 1800));
  row(4, PropAward(I::PreProp3, 1), PropAward(I::Prop1, 2));
  row(4, PropAward(I::Prop3, 1), PropAward(I::PreProp1, 2));
  row(8, B(1, {{I::Prop2, 1}, {I::PreProp1, 1}, {I::PreProp2, 1}}),
      B(4, {{I::Coin, 400}, {I::Prop3, 2}, {I::Prop2, 2}, {I::Prop1, 2}}));
  row(5, PropAward(I::InfinityLife, 1800), PropAward(I::Prop4, 2));
  row(5, PropAward(I::PreProp1, 1), PropAward(I::PreProp2, 2));
  row(5, PropAward(I::Coin, 200), PropAward(I::Coin, 400));
  row(5, PropAward(I::PreProp2, 1), PropAward(I::PreProp1, 3));
  row(10, B(1, {{I::InfinityLife, 1800}, {I::Prop1, 1}, {I::PreProp3, 1}}),
      B(5, {{I::Coin, 500}, {I::Prop1, 2}, {I::InfinityPreProp1, 1800}, {I::InfinityPreProp2, 1800}}));
  row(5, PropAward(I::Prop2, 2), PropAward(I::PreProp3, 3));
  row(5, PropAward(I::Coin, 200), PropAward(I::InfinityLife, 3600));
  row(5, PropAward(I::PreProp2, 2), PropAward(I::Prop2, 3));
  row(5, PropAward(I::Prop1, 1), PropAward(I::Prop4, 3));
  row(15, B(1, {{I::PreProp1, 3}, {I::PreProp2, 3}, {I::PreProp3, 3}, {I::Prop3, 3}}),
      B(6, {{I::Coin, 1000},
            {I::InfinityLife, 3600},
            {I::InfinityPreProp3, 3600},
            {I::InfinityPreProp2, 3600},
            {I::InfinityPreProp1, 3600},
            {I::Prop1, 5}}));
}

bool SeasonPassMgr::IsRunning() const { return PDS::GetInt(K::SeasonState) > 0; }

engine::DateTime::duration SeasonPassMgr::GetTimeLeft() const {
  return GameUtil::TimeUntil(PDS::GetDateTime(K::SeasonEndTime, true), engine::Time::UtcNow());
}

bool SeasonPassMgr::HasTimeLeft() const {
  // Whole seconds are compared, so the last fraction of a second already counts as no time left.
  return std::chrono::duration_cast<std::chrono::seconds>(GetTimeLeft()).count() > 0;
}

void SeasonPassMgr::ShowTimeLeft(engine::RichText* label) const {
  const double seconds = std::chrono::duration<double>(GetTimeLeft()).count();
  if (seconds > 0) GameUtil::SetCountdownText(label, static_cast<float>(seconds));
  else LanguageMgr::Instance().SetText(label, "ActivityFinishDesc");
}

engine::DateTime SeasonPassMgr::ComputeEndTime(engine::DateTime utc) {
  // The eight-hour shift puts the month's border at 08:00 UTC on the 1st. On 1 March 05:00 UTC the
  // shifted date is still in February, so the season ends on 1 March 08:00; at 09:00 it is March,
  // and the end is 1 April 08:00. December rolls over to January of the next year.
  const GameUtil::DateParts p = GameUtil::Parts(utc - std::chrono::hours(8));
  const int year = p.month == 12 ? p.year + 1 : p.year;
  const int month = p.month == 12 ? 1 : p.month + 1;
  return GameUtil::MakeDate(year, month, 1) + std::chrono::hours(8);
}

void SeasonPassMgr::TryStart() {
  if (IsRunning()) return;
  if (!HasActivityRow("store_node_buy_pass", "SeasonPassMgr")) return;
  PDS::SetInt(K::SeasonState, 1);
  PDS::SetInt(K::SeasonStage, 1);
  PDS::SetInt(K::SeasonShowStage, 1);
  PDS::SetDateTime(K::SeasonEndTime, ComputeEndTime(engine::Time::UtcNow()));
  // Old claims must go with the old stage, or the new season's awards on those rows would count as
  // already taken.
  SeasonRecords::Get().ResetSeasonClaims();
  PDS::SetBool(K::SeasonPassState, false);
  PDS::SetBool(K::SeasonPopState, false);
  for (K key : {K::SeasonCollect, K::SeasonShowCollect, K::SeasonCollectExtra, K::SeasonShowExtraCollect, K::SeasonCollectTmp})
    PDS::SetInt(key, 0);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSeason);
  // Comes after the pass state is cleared, since the event reads it to report whether the player
  // is free.
  TrackMatchPass(0);
}

void SeasonPassMgr::AddCollect(int tickets) {
  if (!IsRunning()) return;
  const int rows = static_cast<int>(table_.Rows.size());
  int stage = PDS::GetInt(K::SeasonStage);
  int collected = PDS::GetInt(K::SeasonCollect);
  int left = tickets;
  // Carries tickets over from row to row. With 5 tickets at stage 4 and nothing collected, row 4
  // takes 1, row 5 takes 3 and row 6 takes the last 1 of its 2, which leaves stage 6 with 1
  // collected.
  do {
    // Past the last row the loop stops with the remaining tickets still in left, and the bank
    // below takes them.
    if (stage < 0 || stage >= rows) break;
    const int threshold = table_.Rows[stage].Threshold;
    const int move = std::max(0, std::min(left, threshold - collected));
    left -= move;
    collected += move;
    if (collected >= threshold) {
      TrackMatchPass(stage);
      ++stage;
      collected = 0;
    }
  } while (left >= 1);
  PDS::SetInt(K::SeasonStage, stage);
  PDS::SetInt(K::SeasonCollect, collected);
  if (stage >= rows) {
    const int bank = PDS::GetInt(K::SeasonCollectExtra) + std::max(0, left);
    PDS::SetInt(K::SeasonCollectExtra, bank);
    // Reports bank progress as 100 plus the whole units held, which keeps these levels apart from
    // the stage numbers.
    TrackMatchPass(100 + bank / kBankUnitTickets);
  }
}

float SeasonPassMgr::GetStageProgress() const {
  const int stage = PDS::GetInt(K::SeasonStage);
  const int extra = PDS::GetInt(K::SeasonCollectExtra);
  // While the display lags behind, the bar is full so that the view can play the step: shown stage
  // 4 against real stage 6 gives 1. Stages and whole bank units are added together because the
  // bank grows only after the stages have run out.
  if (PDS::GetInt(K::SeasonShowStage) + PDS::GetInt(K::SeasonShowExtraCollect) / kBankUnitTickets <
      stage + extra / kBankUnitTickets)
    return 1.f;
  const int rows = static_cast<int>(table_.Rows.size());
  if (stage >= rows) return static_cast<float>(extra % kBankUnitTickets) / kBankUnitTickets;
  if (stage < 0) return 0.f;
  const int threshold = table_.Rows[stage].Threshold;
  // A zero threshold is treated as complete, which also avoids dividing by it.
  return threshold == 0 ? 1.f : std::clamp(static_cast<float>(PDS::GetInt(K::SeasonCollect)) / threshold, 0.f, 1.f);
}

int SeasonPassMgr::GetUnclaimedAwardCount() const {
  // The stage is an exclusive bound: at stage 3, rows 0 to 2 can be claimed. It can equal the
  // number of rows, hence the min.
  const int reached = std::min(PDS::GetInt(K::SeasonStage), static_cast<int>(table_.Rows.size()));
  const bool pass = PDS::GetBool(K::SeasonPassState);
  int n = 0;
  for (int i = 0; i < reached; ++i) {
    if (!SeasonRecords::Get().IsSeasonRewardClaimed(i, true)) ++n;
    if (pass && !SeasonRecords::Get().IsSeasonRewardClaimed(i, false)) ++n;
  }
  return n;
}

int SeasonPassMgr::GetPendingBankCount() const {
  // Each side is divided before subtracting, so crossed unit borders are counted and not tickets.
  // If a unit were 10, 19 shown and 21 held would give 1.
  return PDS::GetInt(K::SeasonCollectExtra) / kBankUnitTickets - PDS::GetInt(K::SeasonShowExtraCollect) / kBankUnitTickets;
}

bool SeasonPassMgr::ClaimAward(int stage, bool free) {
  // The range test comes first, so neither the claim lookup nor the table sees a bad index.
  if (stage < 0 || stage >= static_cast<int>(table_.Rows.size()) || SeasonRecords::Get().IsSeasonRewardClaimed(stage, free)) return false;
  if (!(free || PDS::GetBool(K::SeasonPassState)) || stage >= PDS::GetInt(K::SeasonStage)) return false;
  const SeasonAward& a = free ? table_.Rows[stage].FreeAward : table_.Rows[stage].PaidAward;
  // The claim is recorded by the mark handed to the payment, so a second call for the same award
  // fails the claimed test above.
  RewardGrant::Pay("season_award", a.GetAwards(), ItemChangeReason::Season, [stage, free] { SeasonRecords::Get().SetSeasonRewardClaimed(stage, free); });
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSeason);
  return true;
}

std::optional<std::vector<PropConfig>> SeasonPassMgr::EndAndCollectAwards() {
  // No value means the season still has time; an empty list means it ended with nothing to pay.
  if (engine::Time::UtcNow() < PDS::GetDateTime(K::SeasonEndTime, true)) return std::nullopt;
  const bool pass = PDS::GetBool(K::SeasonPassState);
  const int reached = std::min(PDS::GetInt(K::SeasonStage), static_cast<int>(table_.Rows.size()));
  std::vector<PropConfig> list;
  auto append = [&list](const SeasonAward& a) {
    for (const PropConfig& p : a.GetAwards()) list.push_back(p);
  };
  for (int i = 0; i < reached; ++i) {
    if (!SeasonRecords::Get().IsSeasonRewardClaimed(i, true)) append(table_.Rows[i].FreeAward);
    if (pass && !SeasonRecords::Get().IsSeasonRewardClaimed(i, false)) append(table_.Rows[i].PaidAward);
  }
  const int extra = PDS::GetInt(K::SeasonCollectExtra);
  // Integer division comes first, so a started unit pays nothing, and the total is capped. Without
  // the pass the bank is lost.
  if (pass && extra >= 1) list.emplace_back(ItemId::Coin, std::min(extra / kBankUnitTickets * kBankUnitCoins, kBankMaxCoins));

  // One entry per item: each later entry folds into the nearest earlier one of its item.
  for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
    // Going from the back, an erase moves only entries already handled. Coin 100, Prop1 1, Coin
    // 200 becomes Coin 300, Prop1 1.
    for (int j = i - 1; j >= 0; --j) {
      if (list[j].Type != list[i].Type) continue;
      list[j].Count += list[i].Count;
      list.erase(list.begin() + i);
      break;
    }
  }
  // After the folding no two entries share a type, so the order is fully determined.
  std::sort(list.begin(), list.end(), [](const PropConfig& a, const PropConfig& b) { return a.Type < b.Type; });
  // The end of the season and its awards are one write: a kill pays them once, on this start or the next.
  RewardGrant::Pay("season_end", list, ItemChangeReason::Season, [] { PDS::SetInt(K::SeasonState, 0); });
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshSeason);
  // The pass state is not cleared by the end, so this event still reports the finished season's
  // value.
  TrackMatchPass(999);
  return list;
}

void SeasonPassMgr::TrackMatchPass(int level) const {
  const bool free = !PDS::GetBool(K::SeasonPassState);
  SDKInterface::TrackTA("match_pass", [level, free](TaProperties& p) {
    p.Add("collect_level", level);
    p.Add("is_free", free);
  });
}

bool SeasonPassMgr::BookPass() {
  // Makes booking repeatable: a second report of the same purchase returns false and sends no
  // events.
  if (PDS::GetBool(K::SeasonPassState)) return false;
  // The pass, its privileges and its claimed first award are one write.
  RewardGrant::Run("season_pass", [] {
    PDS::SetBool(K::SeasonPassState, true);
    const engine::DateTime end = PDS::GetDateTime(K::SeasonEndTime, true);
    // Both privileges end with the season, whenever in it the pass was bought.
    PrivilegeRegistry::LifePrivilege().SetEndTime(end);
    PrivilegeRegistry::GoldPortraitPrivilege().SetEndTime(end);
    // Row 0's paid award is the privilege just given; left unclaimed, it would be counted by
    // GetUnclaimedAwardCount.
    SeasonRecords::Get().SetSeasonRewardClaimed(0, false);
    PDS::SetBool(K::ShouldShowBuyPassOver, true);
    RewardGrant::Step("season_pass", "marked");
  });
  // Sent after the write, so listeners already find the pass booked.
  for (GameEventId id :
       {GameEventIds::OnBuySeasonPass, GameEventIds::OnRefreshSeason, GameEventIds::OnRefreshMain, GameEventIds::ShowBuyPassOver})
    ZEventSystem::DispatchEvent(id);
  return true;
}
