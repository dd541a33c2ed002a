/*
 * Drives the home page: binds its buttons and top bar, draws the level button and keeps the
 * entries current while the page is open. OnBind sets up layers and clicks. OnOpen settles a level
 * that was left unfinished, then runs Refresh and starts the popup queue; OnClose stops the queue
 * and removes the event handlers. Refresh registers the game events, and their handlers call the
 * same refresh methods it uses itself, so an event and a reopening draw the page by the same path.
 * Entries, popup queue and collect widgets are separate parts; the code here decides when they
 * run.
 */
#include "src/ui/home/UIMainHomePageWidget.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "platform/SDKInterface.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/FrameTask.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/event/OnActivityCollectShowAward.h"
#include "src/core/ids/event/OnDebugCollect.h"
#include "src/core/ids/event/OnFestvalActivityStateChange.h"
#include "src/core/ids/event/OnGroupDataResponse.h"
#include "src/core/ids/event/OnLevelBtnShake.h"
#include "src/core/ids/event/OnLevelChange.h"
#include "src/core/ids/event/OnPauseMainLoop.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnRefreshChristmasGift.h"
#include "src/core/ids/event/OnRefreshCup.h"
#include "src/core/ids/event/OnRefreshEndlessTreasure.h"
#include "src/core/ids/event/OnRefreshFestvalGift.h"
#include "src/core/ids/event/OnRefreshGraduate.h"
#include "src/core/ids/event/OnRefreshLava.h"
#include "src/core/ids/event/OnRefreshNewbieGiftShowState.h"
#include "src/core/ids/event/OnRefreshSeason.h"
#include "src/core/ids/event/OnRefreshSign.h"
#include "src/core/ids/event/OnRefreshSkyRace.h"
#include "src/core/ids/event/OnRefreshSkyRaceHint.h"
#include "src/core/ids/event/OnRefreshSkyRaceRank.h"
#include "src/core/ids/event/OnRefreshSpaceMission.h"
#include "src/core/ids/event/OnRefreshSpaceMissionHint.h"
#include "src/core/ids/event/OnRefreshSpaceMissionRank.h"
#include "src/core/ids/event/OnRefreshTeamBattle.h"
#include "src/core/ids/event/OnRefreshTeamTreasure.h"
#include "src/core/ids/event/OnRefreshVideoCoin.h"
#include "src/core/ids/event/OnRefreshWeekEndGift.h"
#include "src/core/ids/event/OnRefreshWinStreak.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/FreeLives.h"
#include "src/core/ids/view/Graduate.h"
#include "src/core/ids/view/GraduateRank.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/Profile.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/home/FestivalActivity.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {

// The page's game events, in registration order.
constexpr GameEventId kEvents[] = {
    GameEventIds::OnLevelChange,
    GameEventIds::OnPaySuccess,
    GameEventIds::OnRefreshSign,
    GameEventIds::OnActivityCollectShowAward,
    GameEventIds::OnDebugCollect,
    GameEventIds::OnLevelBtnShake,
    GameEventIds::OnRefreshVideoCoin,
    GameEventIds::OnRefreshEndlessTreasure,
    GameEventIds::OnRefreshSeason,
    GameEventIds::OnRefreshGraduate,
    GameEventIds::OnGroupDataResponse,
    GameEventIds::OnRefreshWeekEndGift,
    GameEventIds::OnRefreshCup,
    GameEventIds::OnRefreshWinStreak,
    GameEventIds::OnRefreshTeamBattle,
    GameEventIds::OnRefreshTeamTreasure,
    GameEventIds::OnRefreshSkyRace,
    GameEventIds::OnRefreshSkyRaceRank,
    GameEventIds::OnRefreshSkyRaceHint,
    GameEventIds::OnRefreshSpaceMission,
    GameEventIds::OnRefreshSpaceMissionRank,
    GameEventIds::OnRefreshSpaceMissionHint,
    GameEventIds::OnRefreshLava,
    GameEventIds::OnFestvalActivityStateChange,
    GameEventIds::OnRefreshFestvalGift,
    GameEventIds::OnRefreshChristmasGift,
    GameEventIds::OnPauseMainLoop,
    GameEventIds::OnRefreshNewbieGiftShowState,
};

void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

IMainView* MainView() { return UIMgr::Instance().GetView<IMainView>(ViewIds::Main); }

}  // namespace

void UIMainHomePageWidget::OnClick(const char* path, std::function<void()> action) {
  // A path without an object or listener is skipped. A second call for the same path replaces the
  // first action.
  if (ZEventListener* l = Listener(binder_.Object(path))) l->OnClick = std::move(action);
}

void UIMainHomePageWidget::OnBind() {
  // Must come first, as the lookups below go through the binder.
  binder_.SetRoot(gameObject());
  engine::Canvas* pageCanvas = SortingCanvas();
  // The layers above the page take its sorting order plus a fixed step: the collect overlay 1, the
  // flight layer 2, the full-lives group 3. A page at order 10 puts them at 11, 12 and 13, so
  // tokens fly over the overlay and the lives group stays above both.
  const int layer = pageCanvas ? pageCanvas->sortingLayerID() : 0, order = pageCanvas ? pageCanvas->sortingOrder() : 0;
  if (engine::GameObject* collect = binder_.Object(kCollectBg)) {
    engine::Canvas* c = UIUtil::GetOrAddComponent<engine::Canvas>(collect);
    c->SetOverrideSorting(true);
    c->SetSortingLayerID(layer);
    c->SetSortingOrder(order + 1);
    // A nested canvas that sorts by itself needs its own raycaster to receive taps. The flight
    // layer below is given none.
    UIUtil::GetOrAddComponent<engine::GraphicRaycaster>(collect);
    overlay_ = c;
  }
  if (engine::GameObject* show = binder_.Object(kShow)) {
    engine::Canvas* c = UIUtil::GetOrAddComponent<engine::Canvas>(show);
    c->SetOverrideSorting(true);
    c->SetSortingLayerID(layer);
    c->SetSortingOrder(order + 2);
  }
  engine::RectTransform* top = binder_.Rect(kTop);
  if (ITopWidget* bar = top ? ITopWidget::Create(top->gameObject()) : nullptr) {
    topBar_ = bar;
    topBarObject_ = bar->gameObjectOfBar()->ref();
    bar->Init(true, true);
    if (engine::CanvasGroup* full = bar->GetLifeFullGroup()) {
      engine::Canvas* c = UIUtil::GetOrAddComponent<engine::Canvas>(full->gameObject());
      c->SetOverrideSorting(true);
      c->SetSortingLayerID(layer);
      c->SetSortingOrder(order + 3);
    }
    // The handlers that call the page keep a Ref and not a plain this, so a click that comes after
    // the page is gone does nothing.
    engine::Ref<UIMainHomePageWidget> self(this);
    if (engine::RectTransform* life = bar->GetLifeRect())
      if (ZEventListener* l = Listener(life->gameObject())) l->OnClick = [self] {
          if (auto* p = self.GetAlive()) p->OnLivesClick();
        };
    if (engine::RectTransform* coin = bar->GetCoinRect())
      if (ZEventListener* l = Listener(coin->gameObject())) l->OnClick = [] {
          if (IMainView* main = MainView()) main->SwitchPage(IMainView::kShopPage, false);
        };
    if (ZEventListener* l = Listener(bar->GetPortraitObject()))
      l->OnClick = [] { UIMgr::Instance().OpenView<UIViews::Profile>(); };
  }
  engine::Ref<UIMainHomePageWidget> self(this);
  auto call = [self](void (UIMainHomePageWidget::*fn)()) {
    return [self, fn] {
      if (auto* p = self.GetAlive()) (p->*fn)();
    };
  };
  // Both play buttons share one action, since RefreshLevelButton shows one of them at a time.
  OnClick(kPlayBtn, call(&UIMainHomePageWidget::OnPlayClick));
  OnClick(kPlayBigBtn, call(&UIMainHomePageWidget::OnPlayClick));
  OnClick(kGraduateBtn, call(&UIMainHomePageWidget::OnGraduateClick));
  OnClick(kSetting, call(&UIMainHomePageWidget::OnSettingClick));
  // The editors are tools: their buttons exist and answer only in developer mode.
  const bool developer = DeveloperMode::IsOn();
  SetActive(binder_.Object(kEditor), developer);
  SetActive(binder_.Object(kEntityEditor), developer);
  if (developer) {
    OnClick(kEditor, call(&UIMainHomePageWidget::OnLevelEditorClick));
    OnClick(kEntityEditor, call(&UIMainHomePageWidget::OnEntityEditorClick));
  }
  entries_.BindEntries();
  collectProgress_.BindCollectWidgets();
}

engine::Canvas* UIMainHomePageWidget::SortingCanvas() const {
  // The canvas whose layer and order the page draws with: its own when it sorts by itself, else
  // the one it draws inside (the layers above the page are placed relative to it).
  engine::Canvas* c = gameObject()->GetComponent<engine::Canvas>();
  while (c && !c->isRootCanvas() && !c->overrideSorting() && c->parentCanvas()) c = c->parentCanvas();
  // Null when the page object has no canvas component; OnBind then falls back to 0 for layer and
  // order.
  return c;
}

void UIMainHomePageWidget::OnDestroy() {
  // The queue and the handlers go before the base class tears down, because the handlers made in
  // RegisterEvents capture this directly and must not outlive the page.
  popupQueue_.StopPopupQueue();
  RegisterEvents(false);
  UIMainHomePageWidgetBinder::OnDestroy();
}

// ---- layout ----

void UIMainHomePageWidget::SetPageSize(glm::vec2 pageSize, glm::vec2) {
  // Only the first size is kept; the second argument is not used here.
  pageSize_ = pageSize;
  ApplyLayout();
}

void UIMainHomePageWidget::ApplyLayout() {
  MainPageBase::ApplyLayout();
  const float banner = SDKInterface::State().bottomBannerHeight;
  if (engine::RectTransform* bg = binder_.Rect(kBg)) {
    UIViewRoot* root = UIViewRoot::InstanceIfAlive();
    const float h = bg->size().y;
    // Scales the background evenly to the height of the view root: a root of 1920 and a background
    // of 1280 give 1.5. A height of 0 is skipped, as it would divide by zero.
    if (root && h > 0.f) bg->SetLocalScale(glm::vec3(root->GetSize().y / h));
  }
  (void)banner;
  // The area gets its size before the columns are fitted.
  SizeEntryArea();
  entries_.FitEntryColumns();
}

void UIMainHomePageWidget::SizeEntryArea() {
  engine::RectTransform* main = binder_.Rect(kMain);
  engine::RectTransform* play = binder_.Rect(kPlayArea);
  engine::RectTransform* entry = binder_.Rect(kEntry);
  // The height is what remains of the main area once the play area is taken off, corrected by the
  // entry's own y: main 1600, play 400 and y -100 give 1100. If one of the three rects is missing,
  // the old size stays.
  if (main && play && entry)
    entry->SetSizeDelta({main->size().x, main->size().y - play->sizeDelta().y + entry->anchoredPosition().y});
}

void UIMainHomePageWidget::SetOverlayEnabled(bool shown) {
  // Switches the canvas component only, so the object below it stays active and keeps its state.
  if (engine::Canvas* c = overlay_.GetAlive()) c->SetEnabled(shown);
}

// ---- texts and the level button ----

void UIMainHomePageWidget::Localize() {
  LanguageMgr::Instance().SetText(Label(kLevelDesc), "MainLevelDesc");
  LanguageMgr::Instance().SetText(Label(kGraduateText), "GraduateActivityTittle");
  entries_.LocalizeEntries();
  if (ITopWidget* b = TopBar()) b->Localize();
  // The level button's texts are put together in code, so a language change has to run its whole
  // refresh.
  RefreshLevelButton();
  entries_.LocalizeOffers();
}

// Redraws the level button from player data, configuration and the graduate state, so it can be
// called again whenever one of them changes. Two flags steer it: available chooses between the
// small button beside the graduate entry and the big one alone, while running chooses whether
// number and difficulty come from the graduate rounds or from the normal levels.
void UIMainHomePageWidget::RefreshLevelButton() {
  const GraduateMgrPort& graduate = Port<GraduateMgrPort>::Get();
  const bool available = graduate.IsAvailable();
  const bool running = GameUtil::IsGraduateRunning();
  const int level = PDS::GetInt(K::CurLevel);
  const int round = PDS::GetInt(K::RoundCompCnt);
  if (engine::RichText* t = Label(kLevel)) t->SetText(std::to_string(level));

  int d = 0;
  bool hasRecord = false;
  if (running) {
    hasRecord = graduate.HasRoundLevel(round);
    d = graduate.GetRoundLevelKind(round);
  } else {
    hasRecord = levels::LevelRepository::GetLevel(LevelKind::Normal, level).has_value();
    d = static_cast<int>(levels::LevelRepository::GetDifficulty(level));
  }
  // With the switch off, d becomes 0 before it is used, so sprites, colours, font material and
  // warning lines all take their normal form together.
  if (!GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"show_hard_level"}).GetBool()) d = 0;
  difficulty_ = d;
  // Returns a reference to one of its arguments, so pass members or other lasting objects: a
  // temporary would be gone by the time a kept reference is read. A d of 0 takes the first, 1 the
  // second and anything else the third.
  auto pick = [d](const auto& normal, const auto& hard, const auto& superHard) -> const auto& {
    return d == 0 ? normal : (d == 1 ? hard : superHard);
  };

  SetActive(binder_.Object(kPlayGo), available);
  SetActive(binder_.Object(kPlayBigGo), !available);
  SetActive(binder_.Object(kGraduateGo), available);
  const char* bgPath = available ? kPlayBg : kPlayBigBg;
  const std::string& sprite = available ? pick(NormalRoundSp, HardRoundSp, SuperHardRoundSp) : pick(NormalPlaySpBig, HardPlaySpBig, SuperHardPlaySpBig);
  // An empty sprite name leaves the current picture in place.
  if (auto* bg = binder_.Get<engine::UIImage>(bgPath); bg && !sprite.empty()) bg->SetSprite(SpriteByName(sprite));
  SetActive(binder_.Object(kPlayText), !available);
  SetActive(binder_.Object(kRoundText), available);

  std::string text;
  LanguageMgr& lang = LanguageMgr::Instance();
  // The stored round counts from 0 and is shown from 1, so 4 reads as 5, while the level number is
  // shown as stored. A running activity takes its round text even without a record; a normal level
  // without one gets the CommingSoon text.
  if (running) text = engine::FormatComposite(lang.GetText("GraduateRoundDesc"), {round + 1});
  else if (hasRecord) text = engine::FormatComposite(lang.GetText("LevelTittle"), {level});
  else text = lang.GetText("CommingSoon");
  const char* material = d == 0 ? "font_en SDF - green - outline" : (d == 1 ? "font_en SDF - level - hard" : "font_en SDF - level - super - hard");
  // Only the pair of labels for the chosen mode is written. The other pair keeps its old text
  // until the mode changes and this method runs again.
  const std::array<const char*, 2> labels = available ? std::array<const char*, 2>{kRoundText, kRoundBigText}
                                                      : std::array<const char*, 2>{kPlayText, kPlayBigText};
  for (const char* path : labels)
    if (engine::RichText* t = Label(path); t && !text.empty()) lang.SetRawText(t, UIUtil::FontTag(text, material));
  const glm::vec4 colour = pick(NormalGardient, HardGardient, SuperHardGardient);
  for (const char* path : labels)
    if (engine::RichText* t = Label(path)) {
      t->SetColor(engine::Color(colour));
      // A level with a warning line has its label at 35. The 10 is written back for normal levels
      // too, since the same label serves both.
      if (auto* r = dynamic_cast<engine::RectTransform*>(&t->transform())) r->SetAnchoredPosition({0.f, d != 0 ? 35.f : 10.f});
    }
  // Both warning labels are updated, whichever button is in view. With d at 0 they are only
  // hidden, and their old text stays until the next hard level replaces it.
  for (const char* path : {kWarnText, kWarnBigText}) {
    engine::RichText* t = Label(path);
    if (!t) continue;
    t->gameObject()->SetActive(d != 0);
    t->SetColor(engine::Color(d == 2 ? SuperHardWarnGardient : glm::vec4(1.f)));
    if (d != 0)
      lang.SetRawText(t, UIUtil::FontTag(lang.GetText(d == 1 ? "HardLevelDesc" : "SuperHardLevelDesc"),
                                         d == 1 ? "font_en SDF - level - warn - hard" : "font_en SDF - level - warn - super - hard"));
  }
  entries_.SetStarChestEntryVisible(entries_.HasStarChestRow());
  // The graduate entry shows either its caption or the running activity; rank and timer are filled
  // in only for the latter.
  SetActive(binder_.Object(kGraduateText), !running);
  SetActive(binder_.Object(kGraduateAct), running);
  if (running) {
    lang.SetFormattedText(Label(kGraduateRank), "GraduateRankDesc", 0, {graduate.GetMyRank()});
    entries_.RefreshGraduateTimer();
  }
}

// ---- lifecycle ----

void UIMainHomePageWidget::SettleLastGame() {
  // A level still marked as in play when the page opens counts as lost. The mark is cleared on
  // both ways out below, so a second call returns here and the same loss is not counted twice.
  if (!PDS::GetBool(K::IsInGame)) return;
  const auto kind = static_cast<LevelKind>(PDS::GetInt(K::GameType));
  try {
    UserDataMgr::AddGlobalLevelResult(kind, false);
  } catch (const std::exception& e) {
    // The fail count is the counters' business; the rest of the settling still happens.
    Log::ErrorFormat("UIMainHomePageWidget.SettleLastGame: {0}", {std::string(e.what())});
  }
  if (GameUtil::IsWinStreakLevel(kind)) {
    // The stored crown level and the shown one are reset together, so that they agree when the
    // page is drawn.
    PDS::SetInt(K::CrownLv, 0);
    UserDataMgr::shownCrownLv() = 0;
  }
  // These two kinds leave here: their loss does not touch the winning count or the events below.
  if (kind == LevelKind::Challenge || kind == LevelKind::Try) {
    PDS::SetBool(K::IsInGame, false);
    return;
  }
  if (kind == LevelKind::Normal) {
    // Only a Normal loss ends the run of wins, in the player data and in the analytics property
    // alike. A Round loss keeps it but still reaches the events below.
    PDS::SetInt(K::ContinuosWinningTimes, 0);
    SDKInterface::SetTa([](TaProperties& p) { p.Add("c_lv_times_winning", 0); });
  }
  if (kind == LevelKind::Normal || kind == LevelKind::Round) {
    // An event hears of the loss only while it is running; one that is not keeps its state.
    if (SpaceMissionMgrPort& mission = Port<SpaceMissionMgrPort>::Get(); mission.IsRunning()) mission.ResetCount();
    if (CupRaceMgrPort& cup = Port<CupRaceMgrPort>::Get(); cup.IsRunning()) cup.ResetMultiplier();
    if (WinStreakMgrPort& streak = Port<WinStreakMgrPort>::Get(); streak.IsRunning()) streak.OnLevelFail();
    if (LavaActivityMgrPort& lava = Port<LavaActivityMgrPort>::Get(); lava.IsRunning()) lava.OnLevelFail();
  }
  PDS::SetBool(K::IsInGame, false);
}

void UIMainHomePageWidget::OnOpen() {
  // Comes first, so that the ranks, the refresh and the popups below work with settled counters.
  SettleLastGame();
  SetOverlayEnabled(true);
  FestivalActivity::Instance().CheckWindow();
  // The casts bring both managers to their common base, because the braced list needs a single
  // element type. The ranks are rebuilt before Refresh draws the entries.
  for (GroupRaceMgrPort* race : {static_cast<GroupRaceMgrPort*>(&Port<SkyRaceMgrPort>::Get()),
                                 static_cast<GroupRaceMgrPort*>(&Port<SpaceMissionMgrPort>::Get())})
    if (race->IsRunning()) race->RebuildRank();
  Refresh();
  // Started after Refresh, which has by then registered the OnGroupDataResponse handler that
  // redraws the level button. The task is not waited for, so the page opens without its answer.
  if (GameUtil::IsGraduateRunning() && VelmoraHelper::HasInstance())
    FrameTask::Start(VelmoraHelper::GetInstance().QueryGroupMember(0));
  popupQueue_.RunPopupQueue();
  entries_.PlaySpaceMissionIdle(true);
  entries_.PlaySkyRaceIdle(true);
}

void UIMainHomePageWidget::OnClose() {
  // A run that kept going would open home popups over whatever comes next (a level).
  popupQueue_.StopPopupQueue();
  SetOverlayEnabled(false);
  // Events raised while the page is closed are not handled; the next OnOpen catches up through
  // Refresh.
  RegisterEvents(false);
  if (ITopWidget* b = TopBar()) b->Close();
  entries_.StopEntryIdles();
}

void UIMainHomePageWidget::Refresh() {
  entries_.RefreshCollectActivity();
  RegisterEvents(true);
  RefreshLevelButton();
  if (ITopWidget* b = TopBar()) b->Open();
  entries_.RefreshEntries();
  // Fitted last, after the refreshes above have had the chance to show or hide entries.
  // SetStarChestEntryVisible, called from RefreshLevelButton, is one of them.
  entries_.FitEntryColumns();
}

void UIMainHomePageWidget::OnTick() {
  if (ITopWidget* b = TopBar()) b->UpdateLives();
  const float now = engine::Time::time();
  // After a refresh at 10.0 s a tick at 11.0 s is still too early and one at 11.02 s refreshes.
  // The stored time is the current one and not the old one plus a second, so a long pause leads to
  // one refresh and not to a series.
  if (now - lastTimerRefresh_ > 1.f) {
    entries_.RefreshEntryTimers();
    ++timerRefreshes_;
    lastTimerRefresh_ = now;
  }
}

void UIMainHomePageWidget::RegisterEvents(bool on) {
  // The refresh runs on every open and on every global refresh of the main screen: registering
  // again must not add a second handler.
  for (GameEventId id : kEvents) ZEventSystem::Unregister(id, this);
  // A call with false ends here, with the handlers removed. The same list serves both directions,
  // so an event that has a case below but no place in kEvents is never registered.
  if (!on) return;
  using Self = HomeEntriesPart;
  // Runs the level button's refresh when `level`, then the entry refreshers in order; `fit` then
  // refits the columns. Takes an event's array or its

  // payload, and ignores either.
  auto run = [this](std::initializer_list<void (Self::*)()> fns, bool fit, bool level = false) {
    // Copied into a vector because the array behind an initializer_list does not outlive the call
    // to run, while the returned handler does.
    std::vector<void (Self::*)()> list(fns);
    // The generic parameter lets the same lambda serve handlers that take engine::Args and those
    // that take a typed event.
    return [this, list, fit, level](const auto&) {
      if (level) RefreshLevelButton();
      for (auto fn : list) (entries_.*fn)();
      if (fit) entries_.FitEntryColumns();
    };
  };
  // Events with a payload register typed and go on with the next event.
  for (GameEventId id : kEvents) {
    // Cases that end in break leave handler filled for the Register call at the bottom. Cases that
    // end in continue have registered their own and must skip that call, which would otherwise get
    // an empty handler.
    std::function<void(const engine::Args&)> handler;
    switch (id) {
      case GameEventIds::OnLevelChange:
        // A level change redraws the button first, then both chests, and does not refit the
        // columns.
        handler = run({&Self::RefreshStarChest, &Self::RefreshLevelChest}, false, true);
        break;
      case GameEventIds::OnRefreshGraduate:
        handler = run({}, false, true);
        break;
      case GameEventIds::OnGroupDataResponse:
        GameEvents::On<GameEvents::OnGroupDataResponse>(this, run({}, false, true));
        continue;
      case GameEventIds::OnPaySuccess:
        GameEvents::On<GameEvents::OnPaySuccess>(this, run({&Self::RefreshRemoveAdsEntry, &Self::RefreshVideoCoinEntry}, true));
        continue;
      case GameEventIds::OnRefreshSign:
        handler = run({&Self::RefreshSignEntry}, true);
        break;
      case GameEventIds::OnActivityCollectShowAward:
        GameEvents::On<GameEvents::OnActivityCollectShowAward>(
            this, [this](const GameEvents::OnActivityCollectShowAward& e) { entries_.OnActivityCollectShowAward(e.shown); });
        continue;
      case GameEventIds::OnRefreshVideoCoin:
        handler = run({&Self::RefreshVideoCoinEntry}, true);
        break;
      case GameEventIds::OnRefreshEndlessTreasure:
        handler = run({&Self::RefreshEndlessTreasureEntry}, true);
        break;
      case GameEventIds::OnRefreshSeason:
        handler = run({&Self::RefreshSeasonEntry}, true);
        break;
      case GameEventIds::OnRefreshWeekEndGift:
        handler = run({&Self::RefreshWeekendGiftEntry}, true);
        break;
      case GameEventIds::OnRefreshCup:
        // The refreshers run in the order listed: the entry itself, then the text and the
        // visibility of its multiplier, and the refit after all three.
        handler = run({&Self::RefreshCupRaceEntry, &Self::RefreshCupRaceMultiplierText, &Self::RefreshCupRaceMultiplierVisibility}, true);
        break;
      case GameEventIds::OnRefreshWinStreak:
        handler = run({&Self::RefreshWinStreakEntry, &Self::RefreshWinStreakStage}, true);
        break;
      case GameEventIds::OnRefreshTeamBattle:
        handler = run({&Self::RefreshTeamBattleEntry}, true);
        break;
      case GameEventIds::OnRefreshTeamTreasure:
        handler = run({&Self::RefreshTeamTreasureEntry}, true);
        break;
      case GameEventIds::OnRefreshSkyRace:
        handler = run({&Self::RefreshSkyRaceEntry}, true);
        break;
      case GameEventIds::OnRefreshSkyRaceRank:
        // Rank and hint events pass false and so skip the refit that the matching entry events ask
        // for.
        handler = run({&Self::RefreshSkyRaceRank}, false);
        break;
      case GameEventIds::OnRefreshSkyRaceHint:
        handler = run({&Self::RefreshSkyRaceHint}, false);
        break;
      case GameEventIds::OnRefreshSpaceMission:
        handler = run({&Self::RefreshSpaceMissionEntry}, true);
        break;
      case GameEventIds::OnRefreshSpaceMissionRank:
        handler = run({&Self::RefreshSpaceMissionRank}, false);
        break;
      case GameEventIds::OnRefreshSpaceMissionHint:
        handler = run({&Self::RefreshSpaceMissionHint}, false);
        break;
      case GameEventIds::OnRefreshLava:
        handler = run({&Self::RefreshLavaEntry}, true);
        break;
      case GameEventIds::OnFestvalActivityStateChange:
        handler = run({&Self::RefreshFestivalDecorations}, false);
        break;
      case GameEventIds::OnRefreshFestvalGift:
        handler = run({&Self::RefreshFestivalGiftEntry}, true);
        break;
      case GameEventIds::OnRefreshChristmasGift:
        handler = run({&Self::RefreshChristmasGiftEntry}, true);
        break;
      case GameEventIds::OnRefreshNewbieGiftShowState:
        handler = run({&Self::RefreshNewbieGiftEntry}, true);
        break;
      case GameEventIds::OnDebugCollect:
        handler = ZeventHandler(this, [this](const engine::Args&) { OnDebugCollect(); });
        break;
      case GameEventIds::OnLevelBtnShake:
        handler = ZeventHandler(this, [this](const engine::Args&) { OnLevelBtnShake(); });
        break;
      case GameEventIds::OnPauseMainLoop:
        // The flag takes the value of the last event and counts nothing, so one resume ends a
        // pause however often it was requested.
        GameEvents::On<GameEvents::OnPauseMainLoop>(this,
                                                    [this](const GameEvents::OnPauseMainLoop& e) { IsQueuePaused = e.paused; });
        continue;
      default:
        // The level button's bounce belongs to the return animations.
        handler = ZeventHandler(this, [](const engine::Args&) {});
        break;
    }
    ZEventSystem::Register(id, this, ZeventHandler(this, std::move(handler)));
  }
}

// ---- clicks ----

void UIMainHomePageWidget::OnPlayClick() {
  GameUtil::PlayButtonClick();
  GameUtil::OpenLevelStart();
}

void UIMainHomePageWidget::OnGraduateClick() {
  GameUtil::PlayButtonClick();
  // The same button leads to the rank view while the activity runs and to the Graduate view
  // otherwise.
  UIMgr::Instance().OpenView(GameUtil::IsGraduateRunning() ? ViewIds::GraduateRank : ViewIds::Graduate, {});
}

// The settings are a page of the main view (its last tab): the gear goes there, as the coins go
// to the shop page. The Setting view id has no view of its own.
void UIMainHomePageWidget::OnSettingClick() {
  GameUtil::PlayButtonClick();
  if (IMainView* main = MainView()) main->SwitchPage(IMainView::kSettingPage, false);
}

void UIMainHomePageWidget::OnLevelEditorClick() {
  GameUtil::PlayButtonClick();
  // Both editors switch to the Game scene and differ only in the arguments: true and false here, a
  // single true for the entity editor. Dropping the second value would make the two calls the
  // same.
  SceneSwitcher::SwitchScene(SceneId::Game, engine::Args{true, false});
}

void UIMainHomePageWidget::OnEntityEditorClick() {
  GameUtil::PlayButtonClick();
  SceneSwitcher::SwitchScene(SceneId::Game, engine::Args{true});
}

void UIMainHomePageWidget::OnLivesClick() {
  // Missing lives come before waiting mails: with 4 of 5 lives the buy view opens even if mails
  // wait. With 5 of 5 and 2 mails the free lives view opens, and with 5 of 5 and none the top bar
  // just shows its hint.
  if (UserDataMgr::GetItemCount(ItemId::Life) < GameUtil::GetMaxLives()) {
    UIMgr::Instance().OpenView<UIViews::BuyLives>();
    return;
  }
  // Stays 0 when there is no helper instance, so a player with full lives then gets the hint.
  int mails = 0;
  if (VelmoraHelper::HasInstance()) mails = VelmoraHelper::GetInstance().GetEmailCount(VelmoraDefine::EmailType::TeamGiveLife);
  if (mails >= 1) {
    UIMgr::Instance().OpenView<UIViews::FreeLives>();
    return;
  }
  if (ITopWidget* b = TopBar()) b->ShowLifeFullHint();
}

engine::RectTransform* UIMainHomePageWidget::GetPlayFlyTarget() {
  engine::GameObject* shown = GetPlayButtonObject();
  // Follows the button that is active at the moment of the call, so ask again after
  // RefreshLevelButton, which may have swapped them. The result is null when the chosen button is
  // missing.
  engine::GameObject* button = shown && shown->activeSelf() ? GetPlayButton() : GetPlayBigButton();
  return button ? dynamic_cast<engine::RectTransform*>(&button->transform()) : nullptr;
}

void RegisterMainHomePage(ComponentRegistry& registry) {
  // The sprite names and colours are registered as named fields, which lets a template supply
  // them. RefreshLevelButton reads them afresh on each run, so a changed value shows at the next
  // refresh.
  registry.Register<UIMainHomePageWidget>("UIMainHomePageWidget")
      .Field("NormalPlaySpBig", &UIMainHomePageWidget::NormalPlaySpBig)
      .Field("HardPlaySpBig", &UIMainHomePageWidget::HardPlaySpBig)
      .Field("SuperHardPlaySpBig", &UIMainHomePageWidget::SuperHardPlaySpBig)
      .Field("NormalRoundSp", &UIMainHomePageWidget::NormalRoundSp)
      .Field("HardRoundSp", &UIMainHomePageWidget::HardRoundSp)
      .Field("SuperHardRoundSp", &UIMainHomePageWidget::SuperHardRoundSp)
      .Field("NormalGardient", &UIMainHomePageWidget::NormalGardient)
      .Field("HardGardient", &UIMainHomePageWidget::HardGardient)
      .Field("SuperHardGardient", &UIMainHomePageWidget::SuperHardGardient)
      .Field("SuperHardWarnGardient", &UIMainHomePageWidget::SuperHardWarnGardient);
}
