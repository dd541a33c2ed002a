// The 24 builders of the popup queue, in queue order. Each reads one event, offer or reminder and
// appends its entries; a builder writes no "already shown" marker itself: the entry's open action
// does, when the popup really opens. Several builders start or end their event as they look.
#include <chrono>

#include "engine/core/Time.h"
#include "platform/SDKInterface.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnRefreshChristmasGift.h"
#include "src/core/ids/event/OnTeamStateChange.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/ChristmasGift.h"
#include "src/core/ids/view/CrownLv.h"
#include "src/core/ids/view/CupFinish.h"
#include "src/core/ids/view/CupRace.h"
#include "src/core/ids/view/CupRaceStart.h"
#include "src/core/ids/view/CupRank.h"
#include "src/core/ids/view/EndlessTreasure.h"
#include "src/core/ids/view/EndlessTreasure2.h"
#include "src/core/ids/view/FestvalGift.h"
#include "src/core/ids/view/GraduateFinish.h"
#include "src/core/ids/view/JoinTeamHint.h"
#include "src/core/ids/view/Lava.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/LavaIntro.h"
#include "src/core/ids/view/LavaStart.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/LevelGift.h"
#include "src/core/ids/view/NewbieGift.h"
#include "src/core/ids/view/Rate.h"
#include "src/core/ids/view/RemoveAds.h"
#include "src/core/ids/view/Season.h"
#include "src/core/ids/view/SeasonEnd.h"
#include "src/core/ids/view/SeasonStart.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/ids/view/SkyRace.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/ids/view/SpaceMIssionInfo.h"
#include "src/core/ids/view/SpaceMission.h"
#include "src/core/ids/view/SpaceMissionRank.h"
#include "src/core/ids/view/TeamBattle.h"
#include "src/core/ids/view/TeamBattleFinish.h"
#include "src/core/ids/view/TeamTreasure.h"
#include "src/core/ids/view/UnlockProp.h"
#include "src/core/ids/view/Update.h"
#include "src/core/ids/view/WeekendGift.h"
#include "src/core/ids/view/WinStreak.h"
#include "src/core/view/UIMgr.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/ItemChangeReason.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/ui/home/FestivalActivity.h"
#include "src/ui/home/UIMainHomePageWidget.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;
using Views = std::vector<ViewId>;

namespace {

// The queue's opens by descriptor.
template <ViewType V>
void OpenHomeView() {
  UIMgr::Instance().OpenView<V>();
}
template <ViewWithParams V>
void OpenHomeView(const typename V::Params& params) {
  UIMgr::Instance().OpenView<V>(params);
}

// An entry that only opens its view.
MainPopupEntry Plain(ViewId id, Views extra = {}) {
  // The id is captured by value because the action runs later, when the queue opens the entry and
  // this call has long returned.
  return MainPopupEntry(id, [id] { UIMgr::Instance().OpenView(id); }, false, std::move(extra));
}

// The level-start popup and the views it leads to: a popup that can start a level waits for them.
const Views kLevelStart = {ViewIds::Level, ViewIds::BuyLives, ViewIds::Shop, ViewIds::CrownLv};

// Joins two view lists in order and keeps duplicates. The first list is taken by value, so shared
// lists such as kLevelStart are not changed: With({CupRank, CupRace}, kLevelStart) gives CupRank,
// CupRace, Level, BuyLives, Shop, CrownLv.
Views With(Views first, const Views& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

}  // namespace

// Runs the builders in table order, and since they append, that order is also the order of the
// entries. It matters for state too: CheckSeasonEndPopup may start a season that
// CheckSeasonStartPopup then finds running in the same pass, so moving a builder can change what a
// later one sees.
void HomePopupQueuePart::CollectPopupCandidates(EntryList& list) {
  using Builder = void (HomePopupQueuePart::*)(EntryList&);
  const Builder kBuilders[] = {
      &HomePopupQueuePart::CheckSeasonStagePopup,      &HomePopupQueuePart::CheckWinStreakPopup,
      &HomePopupQueuePart::CheckUpdatePopup,           &HomePopupQueuePart::CheckGraduateFinishPopup,
      &HomePopupQueuePart::CheckCupFinishPopup,        &HomePopupQueuePart::CheckCupRacePopup,
      &HomePopupQueuePart::CheckSkyRacePopup,          &HomePopupQueuePart::CheckSpaceMissionPopup,
      &HomePopupQueuePart::CheckTeamBattleFinishPopup, &HomePopupQueuePart::CheckLavaPopup,
      &HomePopupQueuePart::CheckUnlockPropPopup,       &HomePopupQueuePart::CheckRatePopup,
      &HomePopupQueuePart::CheckRemoveAdsPopup,        &HomePopupQueuePart::CheckWeekendGiftPopup,
      &HomePopupQueuePart::CheckFestivalGiftPopup,     &HomePopupQueuePart::CheckChristmasGiftPopup,
      &HomePopupQueuePart::CheckEndlessTreasurePopup,  &HomePopupQueuePart::CheckNewbieGiftPopup,
      &HomePopupQueuePart::CheckLevelGiftPopup,        &HomePopupQueuePart::CheckSeasonEndPopup,
      &HomePopupQueuePart::CheckSeasonStartPopup,      &HomePopupQueuePart::CheckJoinTeamHintPopup,
      &HomePopupQueuePart::CheckTeamBattlePopup,       &HomePopupQueuePart::CheckTeamTreasurePopup,
  };
  for (Builder b : kBuilders) (this->*b)(list);
}

void HomePopupQueuePart::CheckSeasonStagePopup(EntryList& list) {
  // Only compares the two stored stages. Nothing here raises the shown stage, so the entry is
  // added again on each pass until other code brings SeasonShowStage up to SeasonStage.
  if (PDS::GetInt(K::SeasonStage) > PDS::GetInt(K::SeasonShowStage)) list.push_back(Plain(ViewIds::Season));
}

void HomePopupQueuePart::CheckWinStreakPopup(EntryList& list) {
  WinStreakMgrPort& streak = Port<WinStreakMgrPort>::Get();
  if (streak.IsRunning()) {
    const int cur = PDS::GetInt(K::WinStreakStage), last = PDS::GetInt(K::LastWinStreakStage);
    // Two changes earn a popup: a higher stage that has a reward, or a drop to exactly 0. With
    // last = 3, cur = 4 asks for the reward of stage 4 and cur = 0 qualifies at once, while cur =
    // 2 or cur = 3 falls through to TryEnd. The reward is looked up only when the stage rose.
    if ((cur > last && streak.TryGetStageReward(cur)) || (cur < last && cur == 0)) list.push_back(Plain(ViewIds::WinStreak));
    else streak.TryEnd();
    return;
  }
  // Refresh may set the event running, so the state is read again after it. Only an event that
  // came up in this call reaches the entry below, because one that was already running returned
  // above.
  streak.Refresh();
  if (streak.IsRunning())
    list.emplace_back(
        ViewIds::WinStreak, [] { OpenHomeView<UIViews::WinStreak>({true}); }, false, Views{});
}

void HomePopupQueuePart::CheckUpdatePopup(EntryList& list) {
  // The remote switch is tested first, so no version check is made while it is off.
  if (!GlobalConfigMgr::Instance().Get(OnlineParamSection::version, {"main_check_update"}).GetBool()) return;
  // Filled in by CheckVersionUpdate and copied into the open action, which runs after this local
  // is gone.
  bool force = false;
  if (!GameUtil::CheckVersionUpdate(force)) return;
  list.emplace_back(
      ViewIds::Update, [force] { OpenHomeView<UIViews::Update>({force}); }, false, Views{});
}

void HomePopupQueuePart::CheckGraduateFinishPopup(EntryList& list) {
  if (Port<GraduateMgrPort>::Get().IsExpired()) list.push_back(Plain(ViewIds::GraduateFinish));
}

void HomePopupQueuePart::CheckCupFinishPopup(EntryList& list) {
  if (Port<CupRaceMgrPort>::Get().IsExpired()) list.push_back(Plain(ViewIds::CupFinish, {ViewIds::Awards}));
}

void HomePopupQueuePart::CheckCupRacePopup(EntryList& list) {
  CupRaceMgrPort& cup = Port<CupRaceMgrPort>::Get();
  // Must be read before TryStart, as it is the only way to tell a race that was already running
  // from one that this call started.
  const bool wasRunning = cup.IsRunning();
  cup.TryStart();
  if (!cup.IsRunning()) return;
  if (wasRunning) {
    // A race from an earlier pass is offered again only to a player with at least one cup who has
    // not yet tried to join. The race's own start is announced by the last line of this method
    // instead.
    if (PDS::GetInt(K::CupCnt) >= 1 && !PDS::GetBool(K::HasTryJoinCupRace))
      list.push_back(
          Plain(ViewIds::CupRaceStart, With({ViewIds::CupRank, ViewIds::CupRace}, With(kLevelStart, {ViewIds::CupRaceStart}))));
    return;
  }
  list.push_back(Plain(ViewIds::CupRace, With(kLevelStart, {ViewIds::CupRaceStart})));
}

namespace {

// The sky race and the space mission: a result to show while running, or the intro of a race that
// could start now.
void CheckGroupRace(GroupRaceMgrPort& race, UIMainHomePageWidget::EntryList& list, ViewId rank, Views rankExtra, ViewId intro,
                    Views introExtra) {
  if (race.IsRunning()) {
    // An expired race with a group still has a ranking to show. Without a group there is nothing
    // to present, so it is ended on the spot. Both ways return, so an ended race is not started
    // again in the same pass.
    if (race.IsExpired()) {
      if (race.HasGroupId()) list.push_back(Plain(rank, std::move(rankExtra)));
      else race.TryEnd();
      return;
    }
    // A race that has not expired can already have a result, and then the ranking is offered
    // early. Otherwise a running race adds nothing, and its intro is not repeated.
    if (race.HasGroupId() && race.HasResult()) list.push_back(Plain(rank, std::move(rankExtra)));
    return;
  }
  // TryStart may decline, so the intro needs both a race that is now running and one the player
  // can join.
  race.TryStart();
  if (race.IsRunning() && race.CanJoin()) list.push_back(Plain(intro, std::move(introExtra)));
}

}  // namespace

void HomePopupQueuePart::CheckSkyRacePopup(EntryList& list) {
  CheckGroupRace(Port<SkyRaceMgrPort>::Get(), list, ViewIds::SkyRaceRank, {ViewIds::SkyRace, ViewIds::Awards}, ViewIds::SkyRace,
                 {ViewIds::SkyRaceRank});
}

void HomePopupQueuePart::CheckSpaceMissionPopup(EntryList& list) {
  CheckGroupRace(Port<SpaceMissionMgrPort>::Get(), list, ViewIds::SpaceMissionRank,
                 {ViewIds::SpaceMIssionInfo, ViewIds::SpaceMission, ViewIds::Awards}, ViewIds::SpaceMission,
                 {ViewIds::SpaceMissionRank, ViewIds::SpaceMIssionInfo});
}

void HomePopupQueuePart::CheckTeamBattleFinishPopup(EntryList& list) {
  if (Port<TeamBattleManagerPort>::Get().IsExpired()) list.push_back(Plain(ViewIds::TeamBattleFinish, {ViewIds::Awards}));
}

void HomePopupQueuePart::CheckLavaPopup(EntryList& list) {
  const std::optional<bool> state = Port<LavaActivityMgrPort>::Get().GetEntryState();
  // The entry state has three values: none, true and false. Only false goes on to the popup, and
  // the has_value test must stay ahead of the dereference.
  if (!state.has_value() || *state || PDS::GetBool(K::LavaHasPopped)) return;
  list.emplace_back(
      ViewIds::Lava,
      [] {
        OpenHomeView<UIViews::Lava>();
        PDS::SetBool(K::LavaHasPopped, true);
      },
      false, Views{ViewIds::LavaStart, ViewIds::LavaActivity, ViewIds::LavaIntro});
}

void HomePopupQueuePart::CheckUnlockPropPopup(EntryList& list) {
  const int level = PDS::GetInt(K::CurLevel);
  const auto& levels = levels::GameConst::PrePropUnlockLevels();
  // Matched by index with the unlock levels: items[0] belongs to levels[0], and so on. The level
  // table must keep this order and hold no more entries than this array.
  const ItemId items[] = {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3};
  for (size_t i = 0; i < levels.size(); ++i) {
    // The level must match exactly, so a player who has already moved past an unlock level gets no
    // popup for it from this builder.
    if (level != levels[i]) continue;
    const ItemId item = items[i];
    const PlayerDataKey key = GameUtil::GetPropUnlockKey(item);
    // Leaves the whole method rather than trying the next item: the first matching level decides,
    // and at most one unlock entry is added.
    if (PDS::GetBool(key)) return;
    list.emplace_back(
        ViewIds::UnlockProp,
        [item, key] {
          OpenHomeView<UIViews::UnlockProp>({item, 3});
          PDS::SetBool(key, true);
        },
        false, Views{});
    return;
  }
}

void HomePopupQueuePart::CheckRatePopup(EntryList& list) {
  const int level = PDS::GetInt(K::CurLevel);
  // Due at level 16 and every ten levels after it: 26 and 36 qualify, while 20 does not, since (20
  // - 16) % 10 is 4.
  const bool due = level == 16 || (level > 16 && (level - 16) % 10 == 0);
  // Also needs a stored rating of 0 and a shown level below the current one, so coming back at an
  // unchanged level does not ask again once the shown level has caught up.
  if (PDS::GetInt(K::RateStar) == 0 && UserDataMgr::shownLevel() < level && due) list.push_back(Plain(ViewIds::Rate));
}

void HomePopupQueuePart::CheckRemoveAdsPopup(EntryList& list) {
  if (!ActivityStrategy::Instance().GetNode("store_node_removead_gold")) return;
  if (SDKInterface::IsAdFree()) return;
  if (!GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"enable_pop_endless_treasure"}).GetBool()) return;
  // The first popup needs one interstitial and each later one needs ten. Opening the popup sets
  // the flag and zeroes the counter, so after the first showing a count of 9 is still too low and
  // 10 is enough.
  const int need = UserDataMgr::removeAdsPopShown() ? 10 : 1;
  if (UserDataMgr::interstitialsSinceRemoveAdsPop() < need) return;
  list.emplace_back(
      ViewIds::RemoveAds,
      [] {
        OpenHomeView<UIViews::RemoveAds>();
        UserDataMgr::removeAdsPopShown() = true;
        UserDataMgr::interstitialsSinceRemoveAdsPop() = 0;
      },
      false, Views{});
}

void HomePopupQueuePart::CheckWeekendGiftPopup(EntryList& list) {
  // The count is raised only by the open action, so an entry that is queued but never opened
  // leaves the offer available to the next pass.
  if (UserDataMgr::weekendGiftPopCount() != 0 || !Port<HomeOffersPort>::Get().HasWeekendGift()) return;
  list.emplace_back(
      ViewIds::WeekendGift,
      [] {
        OpenHomeView<UIViews::WeekendGift>();
        UserDataMgr::weekendGiftPopCount() += 1;
      },
      false, Views{});
}

void HomePopupQueuePart::CheckFestivalGiftPopup(EntryList& list) {
  if (UserDataMgr::festivalGiftPopCount() != 0 || !FestivalActivity::Instance().IsOpen()) return;
  const engine::DateTime last = PDS::GetDateTime(K::ChristmasGiftPopTime, true);
  if (engine::Time::Now() < last + std::chrono::minutes(180)) return;
  list.emplace_back(
      ViewIds::FestvalGift,
      [] {
        OpenHomeView<UIViews::FestvalGift>();
        UserDataMgr::festivalGiftPopCount() += 1;
        PDS::SetDateTime(K::ChristmasGiftPopTime, engine::Time::Now());
      },
      false, Views{});
}

void HomePopupQueuePart::CheckChristmasGiftPopup(EntryList& list) {
  if (!FestivalActivity::Instance().IsActive() || PDS::GetBool(K::HasPopChristmasGift)) return;
  // A player who has never paid is due at once. PayTime is consulted only for those with a
  // payment.
  bool due = PDS::GetFloat(K::TotalPay) == 0.f;
  if (!due) {
    const auto since = engine::Time::Now() - PDS::GetDateTime(K::PayTime);
    // Converts to fractional days, so the limit is exact: 27 days and 12 hours count as 27.5 and
    // are not due, while 28 full days are.
    due = std::chrono::duration<double, std::ratio<86400>>(since).count() >= 28.0;
  }
  if (!due) return;
  list.emplace_back(
      ViewIds::ChristmasGift,
      [] {
        OpenHomeView<UIViews::ChristmasGift>();
        PDS::SetBool(K::HasPopChristmasGift, true);
        // Sent after the flag is stored, so a listener that reads HasPopChristmasGift finds it
        // already set.
        ZEventSystem::DispatchEvent(GameEventIds::OnRefreshChristmasGift);
      },
      false, Views{});
}

void HomePopupQueuePart::CheckEndlessTreasurePopup(EntryList& list) {
  EndlessTreasureMgrPort& endless = Port<EndlessTreasureMgrPort>::Get();
  // Type 0 selects EndlessTreasure2 and any other value selects EndlessTreasure. The choice is
  // copied into the action, so a later change of the type does not alter an entry already queued.
  const ViewId view = PDS::GetInt(K::EndlessTreasureType) == 0 ? ViewIds::EndlessTreasure2 : ViewIds::EndlessTreasure;
  if (!endless.IsRunning()) return;
  // While this stored flag is unset, the popup is offered whatever the stage. The return below
  // keeps the repeat check from adding a second entry in the same pass.
  if (!PDS::GetBool(K::HasPopEndless)) {
    list.emplace_back(
        view,
        [view] {
          UIMgr::Instance().OpenView(view);
          PDS::SetBool(K::HasPopEndless, true);
        },
        false, Views{});
    return;
  }
  // Repeats use a separate marker and stop once the offers are used up: with 20 offers, stage 19
  // still qualifies and stage 20 does not.
  if (UserDataMgr::endlessPopShown() || PDS::GetInt(K::EndlessTreasureStage) >= endless.GetOfferCount()) return;
  list.emplace_back(
      view,
      [view] {
        UIMgr::Instance().OpenView(view);
        UserDataMgr::endlessPopShown() = true;
      },
      false, Views{});
}

void HomePopupQueuePart::CheckNewbieGiftPopup(EntryList& list) {
  if (!Port<HomeOffersPort>::Get().IsNewbieGiftAvailable() || UserDataMgr::newbieGiftPopShown()) return;
  list.emplace_back(
      ViewIds::NewbieGift,
      [] {
        // Set before the view opens, unlike the markers of the other builders, so code that runs
        // during the opening already sees the popup as shown.
        UserDataMgr::newbieGiftPopShown() = true;
        OpenHomeView<UIViews::NewbieGift>();
      },
      false, Views{ViewIds::Awards});
}

void HomePopupQueuePart::CheckLevelGiftPopup(EntryList& list) {
  if (!UserDataMgr::GetHomePopFlag()) return;
  const int level = PDS::GetInt(K::CurLevel);
  for (const levels::LevelGiftData& tier : levels::GameConst::LevelGifts()) {
    // Skips tiers for other levels and tiers already popped. Because Lv equals the current level
    // past this point, the action can mark the captured level in place of the tier, whose loop
    // reference it does not keep.
    if (tier.Lv != level || UserDataMgr::IsLevelGiftPopped(tier.Lv)) continue;
    list.emplace_back(
        ViewIds::LevelGift,
        [level] {
          OpenHomeView<UIViews::LevelGift>({true});
          UserDataMgr::MarkLevelGiftPopped(level);
        },
        false, Views{});
    // One entry at most, even if the table held the same level twice.
    return;
  }
}

void HomePopupQueuePart::CheckSeasonEndPopup(EntryList& list) {
  SeasonPassMgrPort& season = Port<SeasonPassMgrPort>::Get();
  // With no season running there are no awards to collect, so this pass only tries to start one.
  // CheckSeasonStartPopup comes later in the queue order and offers the intro if that worked.
  if (!season.IsRunning()) {
    season.TryStart();
    return;
  }
  // Called on every pass while a season runs, and the result decides whether anything ended. No
  // value and an empty list are treated alike and add no popup; the null test must come first,
  // because the second test reads through the optional.
  std::optional<std::vector<PropConfig>> awards = season.EndAndCollectAwards();
  if (!awards || awards->empty()) return;
  // Granted by the season's end itself, before the popups open: a popup that fails to open loses no award.
  list.push_back(Plain(ViewIds::SeasonEnd));
  // The awards are copied into the action because the local optional ends with this method. Inside
  // the action, list means those awards and not the popup queue.
  list.emplace_back(
      ViewIds::Awards,
      [list = *awards] {
        OpenHomeView<UIViews::Awards>({list, "SeasonLegacyTittle", "SeasonLegacyDesc"});
      },
      false, Views{});
}

void HomePopupQueuePart::CheckSeasonStartPopup(EntryList& list) {
  if (!Port<SeasonPassMgrPort>::Get().IsRunning() || PDS::GetBool(K::SeasonPopState)) return;
  // An old user gets two entries, SeasonStart and then Season, while a new one gets Season alone.
  // Either action sets SeasonPopState, so opening just one of them is enough to stop both from
  // being queued on a later pass.
  if (PDS::GetBool(K::SeasonOldUser))
    list.emplace_back(
        ViewIds::SeasonStart,
        [] {
          OpenHomeView<UIViews::SeasonStart>();
          PDS::SetBool(K::SeasonPopState, true);
        },
        false, Views{});
  list.emplace_back(
      ViewIds::Season,
      [] {
        OpenHomeView<UIViews::Season>();
        PDS::SetBool(K::SeasonPopState, true);
        // Opening Season makes the player an old user, so the next time SeasonPopState is clear in
        // a running season, SeasonStart is queued ahead of it.
        PDS::SetBool(K::SeasonOldUser, true);
      },
      false, Views{});
}

void HomePopupQueuePart::CheckJoinTeamHintPopup(EntryList& list) {
  if (PDS::GetBool(K::UnlockTeam)) return;
  const int openLevel = GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"team_open_lv"}).GetInt();
  // The configured level itself qualifies: with a value of 20, level 19 returns and level 20 goes
  // on.
  if (PDS::GetInt(K::CurLevel) < openLevel) return;
  list.emplace_back(
      ViewIds::JoinTeamHint,
      [] {
        OpenHomeView<UIViews::JoinTeamHint>();
        // Stored before the event, so listeners that read UnlockTeam see the team feature
        // unlocked. The same flag keeps this hint from being queued again.
        PDS::SetBool(K::UnlockTeam, true);
        ZEventSystem::DispatchEvent(GameEventIds::OnTeamStateChange);
      },
      true, Views{});
}

namespace {

// Offers the view only in the pass whose TryStart takes the event from stopped to running. No
// marker is needed, because the next pass finds the event already running and adds nothing. The
// earlier state must therefore be read before TryStart.
void CheckTeamEventStart(TeamEventMgrPort& event, UIMainHomePageWidget::EntryList& list, ViewId view) {
  const bool wasRunning = event.IsRunning();
  event.TryStart();
  if (event.IsRunning() && !wasRunning) list.push_back(Plain(view, kLevelStart));
}

}  // namespace

void HomePopupQueuePart::CheckTeamBattlePopup(EntryList& list) {
  CheckTeamEventStart(Port<TeamBattleManagerPort>::Get(), list, ViewIds::TeamBattle);
}

// Checked independently of the team battle, so both events can start and add an entry in the same
// pass, with the battle first.
void HomePopupQueuePart::CheckTeamTreasurePopup(EntryList& list) {
  CheckTeamEventStart(Port<TeamTreasureManagerPort>::Get(), list, ViewIds::TeamTreasure);
}
