/*
 * Runs the fail popup from its opening to the next try. OnInit binds the template, remembers the
 * panel's height and builds the pre-prop row; OnOpen then restyles for the level's difficulty and
 * settles whether the video button shows and when the interstitial plays. The plain retry checks
 * lives and calls Retry at once, while the video retry checks lives, starts the video and reaches
 * Retry only through the ad event that the controller passes on. The controller listens for events
 * only while the view is visible.
 */
#include "src/ui/level/popups/UIFailView.h"

#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/Fail.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/LevelEntryPort.h"
#include "src/levels/LevelRevivePort.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"

namespace {
LevelEntryPort& Entry() { return Port<LevelEntryPort>::Get(); }
}  // namespace

// Lists the path behind each getter, plus the warning icon and the ad count label, which have no
// constant. OnInit binds them all up front, so a getter on a new path needs its entry here.
std::vector<BindPath> UIFailViewBinder::AllPaths() {
  using K = BindKind;
  return {{kMain, K::Image},
          {kTitle, K::RichText},
          {kClose, K::Image},
          {kCloseImg, K::Image},
          {kWarn, K::Rect},
          {kWarnText, K::RichText},
          {"main_rect/warn_rect/warn_icon_rect", K::Rect},
          {kInner, K::Image},
          {kPrePropDesc, K::RichText},
          {kPrePropRect, K::Rect},
          {kHeartIcon, K::Image},
          {kLoseLife, K::RichText},
          {kRetry, K::Image},
          {kRetryText, K::RichText},
          {kAdRetry, K::Image},
          {kAdRetryText, K::RichText},
          {"main_rect/btns/ad_retry_btn/ad_count_tmpu", K::RichText}};
}

void UIFailView::OnInit() {
  for (const BindPath& p : AllPaths()) BindObject(p.path);
  // Taken once, before OnOpen changes the height: adding to the current height instead would make
  // the panel grow with each hard level. A base of 800 gives 864 on every hard opening.
  if (engine::RectTransform* m = main_rect()) baseMainHeight_ = m->sizeDelta().y;
  OnClick(close_btn(), this, &UIFailView::OnCloseClick);
  OnClick(retry_btn(), this, &UIFailView::OnRetryClick);
  OnClick(ad_retry_btn(), this, &UIFailView::OnVideoRetryClick);
  prePropRow_.Build(pre_prop_rect());
}

void UIFailView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(pre_prop_desc_tmpu(), "SelectBoostersDesc");
  lang.SetText(retry_tmpu(), "FailRetryButton");
  lang.SetText(ad_play_tmpu(), "FailRetryButton");
  prePropRow_.Localize();
}

void UIFailView::OnOpen() {
  // Always the difficulty of the level just played, whatever show_hard_level says.
  const int d = static_cast<int>(Port<LevelRevivePort>::Get().Difficulty());
  difficulty_ = d;
  ApplyDifficulty(d, main_img(), close_img(), inner_img());
  const char* material = DifficultyTitleMaterial(d);
  LanguageMgr& lang = LanguageMgr::Instance();
  if (engine::RichText* t = tittle_tmpu()) t->SetText(UIUtil::FontTag(lang.GetText("FailTittle"), material));
  if (engine::RectTransform* m = main_rect())
    m->SetSizeDelta({m->sizeDelta().x, baseMainHeight_ + (d != 0 ? WarningHeight : 0.f)});
  if (engine::RectTransform* w = warn_rect()) w->gameObject()->SetActive(d != 0);
  // The text is also set for difficulty 0, where the key is the super hard one; the row is hidden
  // then.
  if (engine::RichText* t = warn_tmpu()) {
    t->SetText(UIUtil::FontTag(lang.GetText(DifficultyWarningKey(d)), material));
    CentreIconAndLabel(Bind<engine::RectTransform>("main_rect/warn_rect/warn_icon_rect"), t);
  }
  // OpenAnimation and the tap handlers look at this one stored value, so within an opening the
  // interstitial belongs either to the animation's end or to the taps, not to both.
  interstitialOnTap_ =
      GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"play_interstitial_on_click"}).GetBool();
  prePropRow_.Refresh();
  ShowLifeAtStake(heart_icon(), lose_life_tmpu());
  const bool ready = SDKInterface::IsRewardedReady(kVideoPlacement);
  if (engine::GameObject* g = ad_retry_btn()) g->SetActive(ready);
  // Without the video button, retry stands in the middle; with it, 200 to the left to leave room.
  if (engine::GameObject* g = retry_btn())
    if (auto* r = dynamic_cast<engine::RectTransform*>(&g->transform()))
      r->SetAnchoredPosition({ready ? -200.f : 0.f, r->anchoredPosition().y});
  if (ready) {
    ConversionEventTracker::TrackRepeat("2_failed_retry_video_button_imp");
    SDKInterface::TrackTA("ad_show_button", [](TaProperties& p) { p.Add("view_reason", kVideoPlacement); });
  }
}

engine::Routine UIFailView::OpenAnimation() {
  // The wait holds the interstitial back until the open animation has ended; without a main panel
  // nothing delays it.
  if (engine::RectTransform* m = main_rect()) co_yield GameUtil::PlayOpenAnimation(m);
  if (!interstitialOnTap_) PlayInterstitial();
}

engine::Routine UIFailView::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

// The buttons are made once and reused, so a selection left on would still be there at the next
// opening.
void UIFailView::OnClose() { prePropRow_.ClearSelection(); }

void UIFailView::PlayInterstitial() {
  if (AdStrategy::Instance().GetNode(kInterstitial)) SDKInterface::PlayInterstitial(kInterstitial);
}

// False means that the fail popup has been closed and the buy-lives popup opened in its place, so
// a caller must stop there.
bool UIFailView::CheckLives() {
  LevelEntryPort& entry = Entry();
  // The stored round, or the stored current level.
  const LevelStart next = entry.CurrentKind() == LevelKind::Round ? LevelStart::CurrentRound() : LevelStart::CurrentNormal();
  if (entry.CanEnter(next)) return true;
  UIMgr::Instance().CloseView(ViewIds::Fail);
  UIMgr::Instance().OpenView<UIViews::BuyLives>({ViewIds::Fail});
  return false;
}

void UIFailView::Retry(const std::vector<ItemId>* extras) {
  // A second tap, or an ad event that comes late, does nothing once the scene is changing or the
  // game scene has been left.
  if (SceneSwitcher::IsSwitching() || SceneSwitcher::GetCurrentScene() != SceneId::Game) return;
  UIMgr::Instance().CloseView(ViewIds::Fail);
  LevelEntryPort& entry = Entry();
  LevelStart start;
  switch (entry.CurrentKind()) {
    case LevelKind::Challenge: {
      int year = 0, month = 0, day = 0;
      entry.ChallengeDate(year, month, day);
      start = LevelStart::Challenge(year, month, day);
      break;
    }
    case LevelKind::Round:
      start = LevelStart::CurrentRound();
      break;
    case LevelKind::Try:
      start = LevelStart::TryAgain();
      break;
    default:
      start = LevelStart::CurrentNormal();
      break;
  }
  // A trial level is played again as it was, without pre-props.
  if (start.Kind != LevelKind::Try) {
    start.ChosenPreProps = prePropRow_.Chosen();
    // extras is null for the plain retry; the video's items travel in their own list, apart from
    // the player's picks.
    if (extras) start.VideoPreProps = *extras;
  }
  entry.Enter(start, true);
}

void UIFailView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  if (interstitialOnTap_) PlayInterstitial();
  SceneSwitcher::SwitchScene(SceneId::Main, {});
}

void UIFailView::OnRetryClick() {
  GameUtil::PlayButtonClick();
  ConversionEventTracker::TrackRepeat("2_failed_retry_button_click");
  if (!CheckLives()) return;
  if (interstitialOnTap_) PlayInterstitial();
  Retry(nullptr);
}

void UIFailView::OnVideoRetryClick() {
  GameUtil::PlayButtonClick();
  ConversionEventTracker::TrackRepeat("2_failed_retry_video_button_click");
  // Lives are checked before the video, so that nobody watches it and then cannot enter. The retry
  // itself waits for OnVideoAdOver.
  if (CheckLives()) SDKInterface::PlayRewardedVideo(kVideoPlacement);
}

void UIFailView::OnVideoAdOver(const std::string& placement) {
  // Other placements can report through the same event, so theirs are left alone.
  if (placement != kVideoPlacement) return;
  Entry().SetVideoPrePropTaken();
  UserDataMgr::AddItem(ItemId::PreProp1, 1, ItemChangeReason::LevelEntryAd);
  static const std::vector<ItemId> all = {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3};
  Retry(&all);
}

void FailViewController::OnVisibleChanged(bool visible) {
  // Both handlers are removed on every change, shown or hidden, so a repeated visible call cannot
  // leave two of them behind.
  for (GameEventId id : {GameEventIds::OnAddProp, GameEventIds::OnVideoAdOver}) ZEventSystem::Unregister(id, this);
  UIFailView* v = view();
  if (!visible || !v) return;
  engine::Ref<UIFailView> ref(v);
  GameEvents::On<GameEvents::OnAddProp>(this, [ref](const GameEvents::OnAddProp&) {
    if (UIFailView* f = ref.GetAlive()) f->RefreshPrePropButtons();
  });
  GameEvents::On<GameEvents::OnVideoAdOver>(this, [ref](const GameEvents::OnVideoAdOver& e) {
    if (UIFailView* f = ref.GetAlive()) f->OnVideoAdOver(e.placement);
  });
}

void RegisterFailView(ComponentRegistry& registry) {
  RegisterDifficultyFields(registry.Register<UIFailView>("UIFailView"));
  ViewRegistry::Register<FailViewController>(ViewIds::Fail);
}
