/*
 * Shows the popup a level is started from and funnels its ways of starting into one call on the
 * level entry port. The controller's OnParams passes the start to SetLevel, whose setters fill
 * start_ and call Style, which derives difficulty, panel heights and title from it. PlaceBanner
 * later reads the panel height, so Style has to run before the popup opens. The play tap, the
 * rewarded-video event and the guide's event meet in Start, which sends a copy of start_ with the
 * chosen pre-props. Keeping start_ unchanged lets the buy-lives and crown popups reopen this one
 * on the same level.
 */
#include "src/ui/level/popups/UILevelView.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/tween/TweenTargets.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnEnterGame.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/CrownLv.h"
#include "src/core/ids/view/GuidePreProp.h"
#include "src/core/ids/view/Level.h"
#include "src/core/res/ResMgr.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/GameConst.h"
#include "src/levels/LevelEntryPort.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/level/LevelPropNodes.h"

namespace {

LevelEntryPort& Entry() { return Port<LevelEntryPort>::Get(); }

std::string Localized(const std::string& key, const engine::Args& args) {
  return engine::FormatComposite(LanguageMgr::Instance().GetText(key), args);
}

// The win streak's crown runs for the kind: a table that cannot be evaluated (a condition naming
// an unknown variable) is logged and counts as no crown.
bool CrownRuns(LevelKind kind) {
  try {
    return GameUtil::IsWinStreakLevel(kind);
  } catch (const std::exception& e) {
    Log::ErrorFormat("UILevelView crown: {0}", engine::Args{std::any(std::string(e.what()))});
    return false;
  }
}

void SetHeight(engine::RectTransform* r, float height) {
  if (r) r->SetSizeDelta({r->sizeDelta().x, height});
}

}  // namespace

std::vector<BindPath> UILevelViewBinder::AllPaths() {
  using K = BindKind;
  const std::string crown = kCrown;
  // The strings are static because the entries below are built from their c_str() pointers, which
  // must stay valid after the function returns.
  static const std::vector<std::string> extras = {
      crown + "/crown_lv_pro_bg/crown_lv_pro/line_1_rect", crown + "/crown_lv_pro_bg/crown_lv_pro/line_2_rect",
      crown + "/crown_1_tmpu", crown + "/crown_2_tmpu", crown + "/crown_3_tmpu",
      crown + "/crown_time_1/crown_time_1_tmpu", crown + "/crown_time_2/crown_time_2_tmpu",
      crown + "/crown_time_3/crown_time_3_tmpu", "main_rect/btns/ad_play_btn/ad_count_tmpu"};
  std::vector<BindPath> out = {
      {kBgClose, K::Image},     {kMain, K::Image},         {kTitle, K::RichText},     {kClose, K::Image},
      {kCloseImg, K::Image},    {kWarn, K::Rect},          {kWarnText, K::RichText},  {kWarnIcon, K::Rect},
      {kInner, K::Image},       {kPrePropDesc, K::RichText}, {kPrePropRect, K::Rect}, {kCrown, K::Rect},
      {kCrownPro, K::Image},    {kCrownInfo, K::Image},    {kPlay, K::Image},         {kPlayText, K::RichText},
      {kAdPlay, K::Image},      {kAdPlayText, K::RichText}, {kBanner, K::Rect}};
  // The first two extras are plain rects and the rest, from index 2 on, are texts, so the order of
  // the list above decides the kind.
  out.push_back({extras[0].c_str(), K::Rect});
  out.push_back({extras[1].c_str(), K::Rect});
  for (size_t i = 2; i < extras.size(); ++i) out.push_back({extras[i].c_str(), K::RichText});
  return out;
}

// ---- set-up and styling ----

void UILevelView::OnInit() {
  for (const BindPath& p : AllPaths()) BindObject(p.path);
  // The template's heights must be read before Style resizes the panels. Style computes from these
  // values, so repeated set-ups do not add up their offsets.
  if (engine::RectTransform* m = main_rect()) baseMainHeight_ = m->sizeDelta().y;
  if (engine::RectTransform* r = inner_rect()) baseInnerHeight_ = r->sizeDelta().y;
  // The banner of a running sky race or space mission goes into banner_rect.
  if (engine::RectTransform* slot = banner_rect())
    if ((bannerHost_ = ILimitTimeActivityBanner::Create(slot->gameObject()))) {
      bannerHost_->Init();
      // The view's other methods use the raw host pointer only while this reference is alive. If
      // the host is no component, the reference stays empty and the popup behaves as if it had no
      // banner.
      if (auto* c = dynamic_cast<engine::Component*>(bannerHost_)) bannerObject_ = c->gameObject()->ref();
    }
  prePropRow_.Build(pre_prop_rect());
  OnClick(bg_close_go(), this, &UILevelView::OnBackgroundClick);
  OnClick(close_btn(), this, &UILevelView::OnCloseClick);
  OnClick(play_btn(), this, &UILevelView::OnPlayClick);
  OnClick(ad_play_btn(), this, &UILevelView::OnVideoPlayClick);
  OnClick(crown_info_btn(), this, &UILevelView::OnCrownInfoClick);
}

void UILevelView::SetNormalLevel(int id) {
  start_ = LevelStart::Normal(id);
  Style();
}

void UILevelView::SetChallengeLevel(int year, int month, int day) {
  start_ = LevelStart::Challenge(year, month, day);
  // The date names the challenge; the level behind it is looked up here, before Style, which loads
  // that level's record to find the difficulty.
  start_.LevelId = UserDataMgr::GetChallengeBindingLevel(year, month, day);
  Style();
}

void UILevelView::SetRoundLevel(int index) {
  start_ = LevelStart::Round(index);
  Style();
}

// Rebuilds the start from its identifying values, so pre-props carried in the argument are not
// taken over. Kinds other than challenge and round are set up by level id.
void UILevelView::SetLevel(const LevelStart& start) {
  switch (start.Kind) {
    case LevelKind::Challenge:
      SetChallengeLevel(start.Year, start.Month, start.Day);
      break;
    case LevelKind::Round:
      SetRoundLevel(start.RoundIndex);
      break;
    default:
      SetNormalLevel(start.LevelId);
      break;
  }
}

void UILevelView::Style() {
  // Zero means no warning, and it stays when the config switch is off or the challenge record
  // cannot be loaded.
  int d = 0;
  if (GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"show_hard_level"}).GetBool()) {
    switch (start_.Kind) {
      case LevelKind::Challenge: {
        auto record = levels::LevelRepository::LoadLevel(start_.LevelId, 0);
        d = record ? record->Difficulty : 0;
        break;
      }
      case LevelKind::Round:
        d = Port<GraduateMgrPort>::Get().GetRoundLevelKind(start_.RoundIndex);
        break;
      default:
        d = static_cast<int>(levels::LevelRepository::GetDifficulty(start_.LevelId));
        break;
    }
  }
  difficulty_ = d;
  ApplyDifficulty(d, main_img(), close_btn_img(), inner_img());
  const bool warn = d != 0;
  if (engine::RectTransform* w = warn_rect()) w->gameObject()->SetActive(warn);

  crownShown_ = CrownRuns(start_.Kind);
  if (engine::RectTransform* c = crown_lv_rect()) c->gameObject()->SetActive(crownShown_);
  // The bar shows the crown level last displayed, not the stored one, so OpenAnimation can run
  // from the old value to the new. Three crowns fill it: a shown level of 2 gives about 0.67.
  if (crownShown_)
    if (engine::UIImage* fill = crown_lv_pro()) fill->SetFillAmount(static_cast<float>(UserDataMgr::shownCrownLv()) / 3.f);
  // Both panels shrink by the missing crown bar, but just the outer one grows for the warning.
  // With base heights of 1000 and 800, a hard level without the crown gives 1000 - 350 + 64 = 714
  // and 800 - 350 = 450.
  const float lower = crownShown_ ? 0.f : CrownBarHeight;
  SetHeight(inner_rect(), baseInnerHeight_ - lower);
  SetHeight(main_rect(), baseMainHeight_ - lower + (warn ? WarningHeight : 0.f));

  std::string title;
  switch (start_.Kind) {
    case LevelKind::Round:
      // Round indexes count from 0, so index 0 is shown as round 1.
      title = Localized("GraduateRoundDesc", {start_.RoundIndex + 1});
      break;
    case LevelKind::Challenge: {
      const std::string month = GameUtil::GetMonthName(start_.Month);
      title = Localized("ChallengePlay", {month.empty() ? month : LanguageMgr::Instance().GetText(month), start_.Day});
      break;
    }
    default:
      title = Localized("LevelTittle", {start_.LevelId});
      break;
  }
  const char* material = DifficultyTitleMaterial(d);
  if (engine::RichText* t = tittle_tmpu()) t->SetText(UIUtil::FontTag(title, material));
  if (engine::RichText* t = warn_tmpu()) {
    t->SetText(UIUtil::FontTag(LanguageMgr::Instance().GetText(DifficultyWarningKey(d)), material));
    CentreIconAndLabel(Bind<engine::RectTransform>(kWarnIcon), t);
  }
}

// Sets the texts that do not depend on the start; the title and the warning are written by Style.
void UILevelView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(pre_prop_desc_tmpu(), "SelectBoostersDesc");
  lang.SetText(play_tmpu(), "PlayButtonTxt");
  lang.SetText(ad_play_tmpu(), "PlayButtonTxt");
  prePropRow_.Localize();
  if (ILimitTimeActivityBanner* host = bannerObject_.GetAlive() ? bannerHost_ : nullptr) host->RefreshTexts();
}

UICommonPrePropNode* UILevelView::FindPrePropButton(ItemId item) const { return prePropRow_.Find(item); }

void UILevelView::RefreshPrePropButtons() { prePropRow_.Refresh(); }

// ---- open and close ----

void UILevelView::OnOpen() {
  RefreshPrePropButtons();
  PlaceBanner();
  // Readiness is asked once, so the tracked event, the video button and the play button's position
  // agree.
  const bool ready = SDKInterface::IsRewardedReady(kVideoPlacement);
  if (ready)
    SDKInterface::TrackTA("ad_show_button", [](TaProperties& p) { p.Add("view_reason", kVideoPlacement); });
  if (engine::GameObject* g = ad_play_btn()) g->SetActive(ready);
  // Alone, the play button takes the middle of the row.
  if (engine::GameObject* g = play_btn())
    if (auto* r = dynamic_cast<engine::RectTransform*>(&g->transform()))
      r->SetAnchoredPosition({ready ? -200.f : 0.f, r->anchoredPosition().y});
}

void UILevelView::PlaceBanner() {
  // Normal and round levels show the banner of the race the player may join; its height moves the
  // panel up and takes the place of the bottom ad banner.
  ILimitTimeActivityBanner* host = bannerObject_.GetAlive() ? bannerHost_ : nullptr;
  // Must come before the height is read, so that the height belongs to the banner now shown.
  if (host) host->ShowForLevel(start_.Kind == LevelKind::Normal || start_.Kind == LevelKind::Round);
  const float h = host ? host->GetCurrentHeight() : 0.f;
  engine::RectTransform* view = rect();
  engine::RectTransform* m = main_rect();
  if (!m) return;
  const float H = view ? view->rect().height : 1920.f;
  // Lifts the panel until its lower edge is 15 above the banner, but never lowers it below the
  // centre. With a view of 1920, a panel of 1200 and a banner of 400: 400 - 960 + 15 + 600 = 55,
  // which puts the edge at -545 and the banner's top at -560. Without a banner the sum is -345, so
  // y is 0.
  const float y = std::max(0.f, h - H / 2.f + 15.f + m->sizeDelta().y / 2.f);
  m->SetAnchoredPosition({0.f, y});
  if (h > 0.f) SDKInterface::HideBanner();
}

engine::Routine UILevelView::OpenAnimation() {
  if (engine::RectTransform* m = main_rect()) co_yield GameUtil::PlayOpenAnimation(m);
  // The two lists belong together by index: unlocks[k] is the level at which items[k] gets its
  // guide, so there must be an unlock level for each item.
  const auto& items = levels::GameConst::PreProps();
  const auto& unlocks = levels::GameConst::PrePropUnlockLevels();
  // The guide is offered on normal levels only: a round's popup keeps the id of an earlier set-up,
  // and challenge and round starts take no free pre-prop.
  for (size_t k = 0; start_.Kind == LevelKind::Normal && k < items.size(); ++k)
    if (start_.LevelId == unlocks[k]) {
      UIMgr::Instance().OpenView<UIViews::GuidePreProp>({items[k]});
      break;
    }
  if (CrownRuns(Entry().CurrentKind())) {
    // A crown level that changed since it was last shown is animated once: shown 1 and stored 2
    // moves the fill from 1/3 to 2/3. The shown value is then set to the stored one, so the next
    // opening does not repeat the move.
    const int shown = UserDataMgr::shownCrownLv(), stored = PlayerDataStore::GetInt(PlayerDataKey::CrownLv);
    if (shown != stored) {
      AnimateCrown(shown, stored);
      UserDataMgr::shownCrownLv() = stored;
    }
  }
}

void UILevelView::AnimateCrown(int from, int to) {
  // A tween still running is stopped first, or two would write the same fill.
  if (crownTween_) crownTween_->Kill(false);
  // The callbacks hold references that can expire, so a tween that outlives the image or the view
  // touches neither.
  engine::Ref<engine::UIImage> fill(crown_lv_pro());
  auto t = engine::FloatFromTo(static_cast<float>(from), static_cast<float>(to), 0.5f, [fill](float v) {
    if (engine::UIImage* f = fill.GetAlive()) f->SetFillAmount(v / 3.f);
  });
  t->SetEase(engine::Ease::InSine);
  engine::Ref<UILevelView> self(this);
  t->OnComplete([self] {
    if (UILevelView* v = self.GetAlive()) v->crownTween_.reset();
  });
  engine::LinkTo(t.get(), this);
  crownTween_ = t;
}

engine::Routine UILevelView::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

void UILevelView::OnClose() {
  if (crownTween_) {
    crownTween_->Kill(false);
    crownTween_.reset();
  }
  if (ILimitTimeActivityBanner* host = bannerObject_.GetAlive() ? bannerHost_ : nullptr) host->ShowNone();
  // PlaceBanner may have hidden the ad banner; it comes back only if the scene switcher has it
  // switched on.
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
  // Clears the toggles for the next opening. Start copies the choice before it enters the level,
  // so a start in progress keeps it.
  prePropRow_.ClearSelection();
}

void UILevelView::OnResize() {
  if (ILimitTimeActivityBanner* host = bannerObject_.GetAlive() ? bannerHost_ : nullptr)
    if (engine::RectTransform* slot = banner_rect()) host->SetWidth(slot->rect().width);
}

// ---- taps ----

ViewParamShapes::ReturnTo UILevelView::ReturnArgs() const {
  // The start as it came, without the pre-props chosen since.
  LevelStart start = start_;
  start.ChosenPreProps.clear();
  start.VideoPreProps.clear();
  start.ExemptItem = ItemId::None;
  return ViewParamShapes::ReturnTo{ViewIds::Level, ViewParams::Pack(UIViews::Level::Params{std::move(start)})};
}

// The return arguments are built after the popup is closed, which works because OnClose leaves
// start_ alone. On false, callers must not go on to start anything.
bool UILevelView::CheckLives() {
  if (Entry().CanEnter(start_)) return true;
  UIMgr::Instance().CloseView(ViewIds::Level);
  UIMgr::Instance().OpenView<UIViews::BuyLives>(ReturnArgs());
  return false;
}

void UILevelView::Start(ItemId free, const std::vector<ItemId>* extras) {
  // Works on a copy, so the choices made for this start do not stick to start_.
  LevelStart start = start_;
  start.ChosenPreProps = prePropRow_.Chosen();
  if (extras) start.VideoPreProps = *extras;
  // Only a normal level takes a pre-prop for free.
  start.ExemptItem = start.Kind == LevelKind::Normal ? free : ItemId::None;
  Entry().Enter(start, false);
}

void UILevelView::OnPlayClick() {
  GameUtil::PlayButtonClick();
  if (CheckLives()) Start(ItemId::None, nullptr);
}

void UILevelView::OnVideoPlayClick() {
  // The level does not begin here but in OnVideoAdOver, when the video's event arrives. The lives
  // are checked first, so no video runs for a start the entry port refuses.
  if (CheckLives()) SDKInterface::PlayRewardedVideo(kVideoPlacement);
}

void UILevelView::OnVideoAdOver(const std::string& placement) {
  if (placement != kVideoPlacement) return;
  Entry().SetVideoPrePropTaken();
  static const std::vector<ItemId> all = {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3};
  // Pre-props the player toggled by hand are sent along too, in their own list.
  Start(ItemId::None, &all);
}

void UILevelView::OnEnterGame(ItemId item) {
  if (CheckLives()) Start(item, nullptr);
}

void UILevelView::OnCrownInfoClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().CloseView(ViewIds::Level);
  UIMgr::Instance().OpenView<UIViews::CrownLv>(ReturnArgs());
}

void UILevelView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().CloseView(ViewIds::Level);
}

void UILevelView::OnBackgroundClick() { UIMgr::Instance().CloseView(ViewIds::Level); }

// ---- controller ----

void LevelViewController::OnParams(const UIViews::Level::Params& params) {
  UILevelView* v = view();
  if (!v) return;
  // The one value is the start; a trial level is not started from here.
  const std::optional<LevelStart>& start = params.start;
  if (!start) {
    Log::Warning("UILevelView: opened without a LevelStart; showing level 0");
    v->SetLevel(LevelStart{});
    return;
  }
  if (start->Kind != LevelKind::Try) v->SetLevel(*start);
}

void LevelViewController::OnVisibleChanged(bool visible) {
  // Old registrations go first in both directions: a hidden popup then hears none of these events,
  // and a second call with true does not leave two handlers that would start the level twice.
  for (GameEventId id : {GameEventIds::OnAddProp, GameEventIds::OnVideoAdOver, GameEventIds::OnEnterGame})
    ZEventSystem::Unregister(id, this);
  UILevelView* v = view();
  if (!visible || !v) return;
  // The handlers hold this reference rather than the pointer, so an event that comes after the
  // view is gone does nothing.
  engine::Ref<UILevelView> ref(v);
  GameEvents::On<GameEvents::OnAddProp>(this, [ref](const GameEvents::OnAddProp&) {
    if (UILevelView* l = ref.GetAlive()) l->RefreshPrePropButtons();
  });
  GameEvents::On<GameEvents::OnVideoAdOver>(this, [ref](const GameEvents::OnVideoAdOver& e) {
    if (UILevelView* l = ref.GetAlive()) l->OnVideoAdOver(e.placement);
  });
  GameEvents::On<GameEvents::OnEnterGame>(this, [ref](const GameEvents::OnEnterGame& e) {
    if (UILevelView* l = ref.GetAlive()) l->OnEnterGame(e.item);
  });
}

void RegisterLevelView(ComponentRegistry& registry) {
  RegisterDifficultyFields(registry.Register<UILevelView>("UILevelView"));
  ViewRegistry::Register<LevelViewController>(ViewIds::Level);
}
