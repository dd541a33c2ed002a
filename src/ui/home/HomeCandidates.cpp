// The 24 builders of the popup queue, in queue order. Each reads one event, offer or reminder and
// appends its entries; a builder writes no "already shown" marker itself: the entry's open action
// does, when the popup really opens. Several builders start or end their event as they look.
#include <chrono>

#include "engine/core/Time.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEventId.h"
#include "src/core/ViewId.h"
#include "src/core/ZEventSystem.h"
#include "src/core/view/UIMgr.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/ItemChangeReason.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/ui/home/FestivalActivity.h"
#include "src/ui/home/UIMainHomePageWidget.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;
using Views = std::vector<ViewId>;

namespace {

void Open(ViewId id, const engine::Args& args = {}) { UIMgr::Instance().OpenView(id, args); }

// An entry that only opens its view.
MainPopupEntry Plain(ViewId id, Views extra = {}) {
  return MainPopupEntry(id, [id] { Open(id); }, false, std::move(extra));
}

// The level-start popup and the views it leads to: a popup that can start a level waits for them.
const Views kLevelStart = {ViewId::Level, ViewId::BuyLives, ViewId::Shop, ViewId::CrownLv};

Views With(Views first, const Views& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

}  // namespace

void UIMainHomePageWidget::CollectPopupCandidates(EntryList& list) {
  using Builder = void (UIMainHomePageWidget::*)(EntryList&);
  const Builder kBuilders[] = {
      &UIMainHomePageWidget::CheckSeasonStagePopup,      &UIMainHomePageWidget::CheckWinStreakPopup,
      &UIMainHomePageWidget::CheckUpdatePopup,           &UIMainHomePageWidget::CheckGraduateFinishPopup,
      &UIMainHomePageWidget::CheckCupFinishPopup,        &UIMainHomePageWidget::CheckCupRacePopup,
      &UIMainHomePageWidget::CheckSkyRacePopup,          &UIMainHomePageWidget::CheckSpaceMissionPopup,
      &UIMainHomePageWidget::CheckTeamBattleFinishPopup, &UIMainHomePageWidget::CheckLavaPopup,
      &UIMainHomePageWidget::CheckUnlockPropPopup,       &UIMainHomePageWidget::CheckRatePopup,
      &UIMainHomePageWidget::CheckRemoveAdsPopup,        &UIMainHomePageWidget::CheckWeekendGiftPopup,
      &UIMainHomePageWidget::CheckFestivalGiftPopup,     &UIMainHomePageWidget::CheckChristmasGiftPopup,
      &UIMainHomePageWidget::CheckEndlessTreasurePopup,  &UIMainHomePageWidget::CheckNewbieGiftPopup,
      &UIMainHomePageWidget::CheckLevelGiftPopup,        &UIMainHomePageWidget::CheckSeasonEndPopup,
      &UIMainHomePageWidget::CheckSeasonStartPopup,      &UIMainHomePageWidget::CheckJoinTeamHintPopup,
      &UIMainHomePageWidget::CheckTeamBattlePopup,       &UIMainHomePageWidget::CheckTeamTreasurePopup,
  };
  for (Builder b : kBuilders) (this->*b)(list);
}

void UIMainHomePageWidget::CheckSeasonStagePopup(EntryList& list) {
  if (PDS::GetInt(K::SeasonStage) > PDS::GetInt(K::SeasonShowStage)) list.push_back(Plain(ViewId::Season));
}

void UIMainHomePageWidget::CheckWinStreakPopup(EntryList& list) {
  WinStreakMgrPort& streak = Port<WinStreakMgrPort>::Get();
  if (streak.IsRunning()) {
    const int cur = PDS::GetInt(K::WinStreakStage), last = PDS::GetInt(K::LastWinStreakStage);
    if ((cur > last && streak.TryGetStageReward(cur)) || (cur < last && cur == 0)) list.push_back(Plain(ViewId::WinStreak));
    else streak.TryEnd();
    return;
  }
  streak.Refresh();
  if (streak.IsRunning()) list.emplace_back(ViewId::WinStreak, [] { Open(ViewId::WinStreak, engine::Args{true}); }, false, Views{});
}

void UIMainHomePageWidget::CheckUpdatePopup(EntryList& list) {
  if (!GlobalConfigMgr::Instance().Get(OnlineParamSection::version, {"main_check_update"}).GetBool()) return;
  bool force = false;
  if (!GameUtil::CheckVersionUpdate(force)) return;
  list.emplace_back(ViewId::Update, [force] { Open(ViewId::Update, engine::Args{force}); }, false, Views{});
}

void UIMainHomePageWidget::CheckGraduateFinishPopup(EntryList& list) {
  if (Port<GraduateMgrPort>::Get().IsExpired()) list.push_back(Plain(ViewId::GraduateFinish));
}

void UIMainHomePageWidget::CheckCupFinishPopup(EntryList& list) {
  if (Port<CupRaceMgrPort>::Get().IsExpired()) list.push_back(Plain(ViewId::CupFinish, {ViewId::Awards}));
}

void UIMainHomePageWidget::CheckCupRacePopup(EntryList& list) {
  CupRaceMgrPort& cup = Port<CupRaceMgrPort>::Get();
  const bool wasRunning = cup.IsRunning();
  cup.TryStart();
  if (!cup.IsRunning()) return;
  if (wasRunning) {
    if (PDS::GetInt(K::CupCnt) >= 1 && !PDS::GetBool(K::HasTryJoinCupRace))
      list.push_back(Plain(ViewId::CupRaceStart, With({ViewId::CupRank, ViewId::CupRace}, With(kLevelStart, {ViewId::CupRaceStart}))));
    return;
  }
  list.push_back(Plain(ViewId::CupRace, With(kLevelStart, {ViewId::CupRaceStart})));
}

namespace {

// The sky race and the space mission: a result to show while running, or the intro of a race that
// could start now.
void CheckGroupRace(GroupRaceMgrPort& race, UIMainHomePageWidget::EntryList& list, ViewId rank, Views rankExtra, ViewId intro,
                    Views introExtra) {
  if (race.IsRunning()) {
    if (race.IsExpired()) {
      if (race.HasGroupId()) list.push_back(Plain(rank, std::move(rankExtra)));
      else race.TryEnd();
      return;
    }
    if (race.HasGroupId() && race.HasResult()) list.push_back(Plain(rank, std::move(rankExtra)));
    return;
  }
  race.TryStart();
  if (race.IsRunning() && race.CanJoin()) list.push_back(Plain(intro, std::move(introExtra)));
}

}  // namespace

void UIMainHomePageWidget::CheckSkyRacePopup(EntryList& list) {
  CheckGroupRace(Port<SkyRaceMgrPort>::Get(), list, ViewId::SkyRaceRank, {ViewId::SkyRace, ViewId::Awards}, ViewId::SkyRace,
                 {ViewId::SkyRaceRank});
}

void UIMainHomePageWidget::CheckSpaceMissionPopup(EntryList& list) {
  CheckGroupRace(Port<SpaceMissionMgrPort>::Get(), list, ViewId::SpaceMissionRank,
                 {ViewId::SpaceMIssionInfo, ViewId::SpaceMission, ViewId::Awards}, ViewId::SpaceMission,
                 {ViewId::SpaceMissionRank, ViewId::SpaceMIssionInfo});
}

void UIMainHomePageWidget::CheckTeamBattleFinishPopup(EntryList& list) {
  if (Port<TeamBattleManagerPort>::Get().IsExpired()) list.push_back(Plain(ViewId::TeamBattleFinish, {ViewId::Awards}));
}

void UIMainHomePageWidget::CheckLavaPopup(EntryList& list) {
  const std::optional<bool> state = Port<LavaActivityMgrPort>::Get().GetEntryState();
  if (!state.has_value() || *state || PDS::GetBool(K::LavaHasPopped)) return;
  list.emplace_back(
      ViewId::Lava,
      [] {
        Open(ViewId::Lava);
        PDS::SetBool(K::LavaHasPopped, true);
      },
      false, Views{ViewId::LavaStart, ViewId::LavaActivity, ViewId::LavaIntro});
}

void UIMainHomePageWidget::CheckUnlockPropPopup(EntryList& list) {
  const int level = PDS::GetInt(K::CurLevel);
  const auto& levels = levels::GameConst::PrePropUnlockLevels();
  const ItemId items[] = {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3};
  for (size_t i = 0; i < levels.size(); ++i) {
    if (level != levels[i]) continue;
    const ItemId item = items[i];
    const PlayerDataKey key = GameUtil::GetPropUnlockKey(item);
    if (PDS::GetBool(key)) return;
    list.emplace_back(
        ViewId::UnlockProp,
        [item, key] {
          Open(ViewId::UnlockProp, engine::Args{item, 3});
          PDS::SetBool(key, true);
        },
        false, Views{});
    return;
  }
}

void UIMainHomePageWidget::CheckRatePopup(EntryList& list) {
  const int level = PDS::GetInt(K::CurLevel);
  const bool due = level == 16 || (level > 16 && (level - 16) % 10 == 0);
  if (PDS::GetInt(K::RateStar) == 0 && UserDataMgr::shownLevel() < level && due) list.push_back(Plain(ViewId::Rate));
}

void UIMainHomePageWidget::CheckRemoveAdsPopup(EntryList& list) {
  if (!ActivityStrategy::Instance().GetNode("store_node_removead_gold")) return;
  if (SDKInterface::IsAdFree()) return;
  if (!GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"enable_pop_endless_treasure"}).GetBool()) return;
  const int need = UserDataMgr::removeAdsPopShown() ? 10 : 1;
  if (UserDataMgr::interstitialsSinceRemoveAdsPop() < need) return;
  list.emplace_back(
      ViewId::RemoveAds,
      [] {
        Open(ViewId::RemoveAds);
        UserDataMgr::removeAdsPopShown() = true;
        UserDataMgr::interstitialsSinceRemoveAdsPop() = 0;
      },
      false, Views{});
}

void UIMainHomePageWidget::CheckWeekendGiftPopup(EntryList& list) {
  if (UserDataMgr::weekendGiftPopCount() != 0 || !Port<HomeOffersPort>::Get().HasWeekendGift()) return;
  list.emplace_back(
      ViewId::WeekendGift,
      [] {
        Open(ViewId::WeekendGift);
        UserDataMgr::weekendGiftPopCount() += 1;
      },
      false, Views{});
}

void UIMainHomePageWidget::CheckFestivalGiftPopup(EntryList& list) {
  if (UserDataMgr::festivalGiftPopCount() != 0 || !FestivalActivity::Instance().IsOpen()) return;
  const engine::DateTime last = PDS::GetDateTime(K::ChristmasGiftPopTime, true);
  if (engine::Time::Now() < last + std::chrono::minutes(180)) return;
  list.emplace_back(
      ViewId::FestvalGift,
      [] {
        Open(ViewId::FestvalGift);
        UserDataMgr::festivalGiftPopCount() += 1;
        PDS::SetDateTime(K::ChristmasGiftPopTime, engine::Time::Now());
      },
      false, Views{});
}

void UIMainHomePageWidget::CheckChristmasGiftPopup(EntryList& list) {
  if (!FestivalActivity::Instance().IsActive() || PDS::GetBool(K::HasPopChristmasGift)) return;
  bool due = PDS::GetFloat(K::TotalPay) == 0.f;
  if (!due) {
    const auto since = engine::Time::Now() - PDS::GetDateTime(K::PayTime);
    due = std::chrono::duration<double, std::ratio<86400>>(since).count() >= 28.0;
  }
  if (!due) return;
  list.emplace_back(
      ViewId::ChristmasGift,
      [] {
        Open(ViewId::ChristmasGift);
        PDS::SetBool(K::HasPopChristmasGift, true);
        ZEventSystem::DispatchEvent(GameEventId::OnRefreshChristmasGift);
      },
      false, Views{});
}

void UIMainHomePageWidget::CheckEndlessTreasurePopup(EntryList& list) {
  EndlessTreasureMgrPort& endless = Port<EndlessTreasureMgrPort>::Get();
  const ViewId view = PDS::GetInt(K::EndlessTreasureType) == 0 ? ViewId::EndlessTreasure2 : ViewId::EndlessTreasure;
  if (!endless.IsRunning()) return;
  if (!PDS::GetBool(K::HasPopEndless)) {
    list.emplace_back(
        view,
        [view] {
          Open(view);
          PDS::SetBool(K::HasPopEndless, true);
        },
        false, Views{});
    return;
  }
  if (UserDataMgr::endlessPopShown() || PDS::GetInt(K::EndlessTreasureStage) >= endless.GetOfferCount()) return;
  list.emplace_back(
      view,
      [view] {
        Open(view);
        UserDataMgr::endlessPopShown() = true;
      },
      false, Views{});
}

void UIMainHomePageWidget::CheckNewbieGiftPopup(EntryList& list) {
  if (!Port<HomeOffersPort>::Get().IsNewbieGiftAvailable() || UserDataMgr::newbieGiftPopShown()) return;
  list.emplace_back(
      ViewId::NewbieGift,
      [] {
        UserDataMgr::newbieGiftPopShown() = true;
        Open(ViewId::NewbieGift);
      },
      false, Views{ViewId::Awards});
}

void UIMainHomePageWidget::CheckLevelGiftPopup(EntryList& list) {
  if (!UserDataMgr::GetHomePopFlag()) return;
  const int level = PDS::GetInt(K::CurLevel);
  for (const levels::LevelGiftData& tier : levels::GameConst::LevelGifts()) {
    if (tier.Lv != level || UserDataMgr::IsLevelGiftPopped(tier.Lv)) continue;
    list.emplace_back(
        ViewId::LevelGift,
        [level] {
          Open(ViewId::LevelGift, engine::Args{true});
          UserDataMgr::MarkLevelGiftPopped(level);
        },
        false, Views{});
    return;
  }
}

void UIMainHomePageWidget::CheckSeasonEndPopup(EntryList& list) {
  SeasonPassMgrPort& season = Port<SeasonPassMgrPort>::Get();
  if (!season.IsRunning()) {
    season.TryStart();
    return;
  }
  std::optional<std::vector<PropConfig>> awards = season.EndAndCollectAwards();
  if (!awards || awards->empty()) return;
  // Granted now, before the popups open: a popup that fails to open loses no award.
  for (const PropConfig& a : *awards) UserDataMgr::AddItem(a.Type, a.Count, ItemChangeReason::Season, false, false);
  list.push_back(Plain(ViewId::SeasonEnd));
  list.emplace_back(
      ViewId::Awards,
      [list = *awards] { Open(ViewId::Awards, engine::Args{list, std::string("SeasonLegacyTittle"), std::string("SeasonLegacyDesc")}); },
      false, Views{});
}

void UIMainHomePageWidget::CheckSeasonStartPopup(EntryList& list) {
  if (!Port<SeasonPassMgrPort>::Get().IsRunning() || PDS::GetBool(K::SeasonPopState)) return;
  if (PDS::GetBool(K::SeasonOldUser))
    list.emplace_back(
        ViewId::SeasonStart,
        [] {
          Open(ViewId::SeasonStart);
          PDS::SetBool(K::SeasonPopState, true);
        },
        false, Views{});
  list.emplace_back(
      ViewId::Season,
      [] {
        Open(ViewId::Season);
        PDS::SetBool(K::SeasonPopState, true);
        PDS::SetBool(K::SeasonOldUser, true);
      },
      false, Views{});
}

void UIMainHomePageWidget::CheckJoinTeamHintPopup(EntryList& list) {
  if (PDS::GetBool(K::UnlockTeam)) return;
  const int openLevel = GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"team_open_lv"}).GetInt();
  if (PDS::GetInt(K::CurLevel) < openLevel) return;
  list.emplace_back(
      ViewId::JoinTeamHint,
      [] {
        Open(ViewId::JoinTeamHint);
        PDS::SetBool(K::UnlockTeam, true);
        ZEventSystem::DispatchEvent(GameEventId::OnTeamStateChange);
      },
      true, Views{});
}

namespace {

void CheckTeamEventStart(TeamEventMgrPort& event, UIMainHomePageWidget::EntryList& list, ViewId view) {
  const bool wasRunning = event.IsRunning();
  event.TryStart();
  if (event.IsRunning() && !wasRunning) list.push_back(Plain(view, kLevelStart));
}

}  // namespace

void UIMainHomePageWidget::CheckTeamBattlePopup(EntryList& list) {
  CheckTeamEventStart(Port<TeamBattleManagerPort>::Get(), list, ViewId::TeamBattle);
}

void UIMainHomePageWidget::CheckTeamTreasurePopup(EntryList& list) {
  CheckTeamEventStart(Port<TeamTreasureManagerPort>::Get(), list, ViewId::TeamTreasure);
}
