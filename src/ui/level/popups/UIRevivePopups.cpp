/*
 * Runs the two popups that offer a revive after a failed level, from building their children to
 * the revive or the give-up. OnInit builds the parts that last as long as the view, OnOpen fills
 * them from the level port for one showing, and a click or a game event then leads to ApplyRevive
 * or GiveUpRoutine. The controllers forward ad, purchase and carousel events while their popup is
 * visible. The shared base owns this flow and asks the concrete view for price, placement and
 * texts through virtual calls. The carousel, the top bar and the fly-in are optional: a missing
 * template leaves their reference empty, and the popup works without them.
 */
#include "src/ui/level/popups/UIRevivePopups.h"

#include <string>

#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnHorizonScrollEmpty.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/NoMove.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/ids/view/TimeUp.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_HORIZON_SCROLL_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_TIME_UP_SHOW.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/ITopWidget.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/GameConst.h"
#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/ui/widgets/GiftOfferPages.h"
#include "src/ui/widgets/UIHorizonScrollWidget.h"

namespace {

// The offer carousel's strategy row holds.
bool OffersShown() {
  try {
    return ActivityStrategy::Instance().GetNode("scroll_banner_no_move") != nullptr;
  } catch (const std::exception& e) {
    // A failed read counts as "no offers": the error is logged and the popup still opens, just
    // without the carousel.
    Log::ErrorFormat("UILostLevelPopup: the strategy row scroll_banner_no_move could not be read: {0}", std::string(e.what()));
    return false;
  }
}

// Closes the popup, waits until it is closed, then ends the level as lost. Runs on the view root,
// which outlives the popup's close.
engine::Routine GiveUpRoutine(ViewId id) {
  // The id is taken by value, so nothing here touches the popup after the close has begun.
  // EndLevel waits for the close to finish; called earlier, it would end the level with the popup
  // still on screen.
  UIMgr::Instance().CloseView(id);
  co_yield GameUtil::WaitViewClosed(id);
  Port<LevelRevivePort>::Get().EndLevel(false);
}

// Must name the same events that ListenWhileVisible subscribes to. An event subscribed there but
// absent here would stay registered after the popup hides.
constexpr GameEventId kPopupEvents[] = {GameEventIds::OnVideoAdOver, GameEventIds::OnPaySuccess,
                                        GameEventIds::OnHorizonScrollEmpty};

// The three events a lost-level popup listens to while it is visible.
template <class Controller, class View>
void ListenWhileVisible(Controller* c, View* view, bool visible) {
  // Unregistering comes first in both cases. On hide it is the whole job; on show it keeps a
  // second "visible" call from adding the handlers twice, which would run one ad reward two times.
  for (GameEventId id : kPopupEvents) ZEventSystem::Unregister(id, c);
  if (!visible || !view) return;
  // The handlers hold a Ref and look the view up at each event, so an event that arrives after the
  // view is destroyed does nothing.
  engine::Ref<View> ref(view);
  GameEvents::On<GameEvents::OnVideoAdOver>(c, [ref](const GameEvents::OnVideoAdOver& e) {
    if (View* v = ref.GetAlive()) v->OnVideoAdOver(e.placement);
  });
  GameEvents::On<GameEvents::OnPaySuccess>(c, [ref](const GameEvents::OnPaySuccess& e) {
    if (View* v = ref.GetAlive()) v->OnPaySuccess(e.product, e.seller);
  });
  GameEvents::On<GameEvents::OnHorizonScrollEmpty>(c, [ref](const GameEvents::OnHorizonScrollEmpty& e) {
    if (View* v = ref.GetAlive()) v->OnScrollEmpty(e.widget);
  });
}

}  // namespace

// The list pairs each shared path with the kind of object expected there. kMain is listed as an
// Image, whose sprite OnOpen fetches for the difficulty look, while main_rect() takes the
// RectTransform of the same object.
std::vector<BindPath> UILostLevelPopupBinder::CommonPaths() {
  using K = BindKind;
  return {{kMain, K::Image},      {kTitle, K::RichText},    {kClose, K::Object},      {kCloseImg, K::Image},
          {kInner, K::Image},     {kLose, K::Rect},         {kLoseDesc, K::RichText}, {kLoseContent, K::Rect},
          {kCup, K::Rect},        {kCupDesc, K::RichText},  {kCupPos, K::Rect},       {kPay, K::Object},
          {kPayPrice, K::Object}, {kPrice, K::RichText},    {kPayFree, K::Object},    {kAd, K::Object},
          {kAdText, K::RichText}, {kTop, K::Rect}};
}

// Starts from the shared paths and appends the clock's own, so a path added to CommonPaths reaches
// both popups.
std::vector<BindPath> UITimeUpViewBinder::AllPaths() {
  std::vector<BindPath> out = CommonPaths();
  out.insert(out.end(), {{kClock, BindKind::Rect}, {kShowTime, BindKind::Rect}, {kTime, BindKind::RichText},
                         {kExtraPos, BindKind::Rect}});
  return out;
}

std::vector<BindPath> UINoMoveViewBinder::AllPaths() {
  std::vector<BindPath> out = CommonPaths();
  out.insert(out.end(), {{kSweep, BindKind::Rect}, {kAddTime, BindKind::Rect}, {kAddTimeText, BindKind::RichText},
                         {kNoTime, BindKind::Rect}, {kDesc, BindKind::RichText}});
  return out;
}

// ---- the shared popup ----

UILostLevelPopup::UILostLevelPopup() : rotator_(&LoseHintRotator::ScaleTransition) {}

// Derived views bind their own paths before calling this, since FirstHint() below already asks
// them for one of those children.
void UILostLevelPopup::OnInit() {
  for (const BindPath& p : CommonPaths()) BindObject(p.path);
  if (ResMgr::InstanceIfAlive() && main_rect())
    if (auto t = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_HORIZON_SCROLL_WIDGET))
      if (engine::GameObject* go = t->Instantiate(main_rect()->gameObject()))
        if (auto* w = go->GetComponent<UIHorizonScrollWidget>()) {
          w->Init(GetCanvas());
          // The carousel hangs below the panel.
          if (auto* r = dynamic_cast<engine::RectTransform*>(&go->transform())) {
            r->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
            r->SetAnchoredPosition({0.f, -45.f});
          }
          carousel_ = engine::Ref<UIHorizonScrollWidget>(w);
        }
  // The main screen's top bar, coins only.
  if (engine::RectTransform* top = top_rect())
    if (ITopWidget* bar = ITopWidget::Create(top->gameObject())) {
      // The raw bar pointer and the Ref to its object are stored together: topBar() uses the Ref
      // to tell whether the pointer may still be read.
      topBar_ = bar;
      topBarObject_ = bar->gameObjectOfBar()->ref();
      UIUtil::SetLayerRecursive(&bar->gameObjectOfBar()->transform(), top->gameObject()->layer);
      bar->Init(false, false);
      if (engine::RectTransform* life = bar->GetLifeRect()) life->gameObject()->SetActive(false);
    }
  OnClick(close_btn(), this, &UILostLevelPopup::OnCloseClick);
  OnClick(pay_btn(), this, &UILostLevelPopup::OnPayClick);
  OnClick(ad_btn(), this, &UILostLevelPopup::OnVideoClick);
  // Hints are shown in the order they are added. The popup's own panel has no condition; the two
  // after it carry a test. The tests are lambdas because their answer changes later: loseList_,
  // for instance, is still empty here and is filled in OnOpen.
  rotator_.AddHint(FirstHint(), nullptr);
  rotator_.AddHint(lose_rect(), [this] { return !loseList_.empty(); });
  // The cup race's bar, and its warning while a lost level would reset the multiplier.
  if (engine::RectTransform* pos = cup_multiper_pos_rect())
    cupBar_ = Port<CupMultiplierSlot>::Get().PlaceBar(pos->gameObject(), 0.78f);
  rotator_.AddHint(cup_multiple_rect(), [] { return Port<CupMultiplierSlot>::Get().MultiplierAtRisk(); });
}

void UILostLevelPopup::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(ad_tmpu(), "ReviveFree");
  if (engine::GameObject* g = pay_free_go())
    if (engine::Transform* t = g->transform().Find("free_tmpu"))
      lang.SetText(t->gameObject()->GetComponent<engine::RichText>(), "ReviveFree");
  lang.SetText(lose_desc_tmpu(), "ReviveLoseDesc");
  lang.SetText(cup_multiple_desc_tmpu(), "CupMultipleWhenFail");
  if (ITopWidget* bar = topBar()) bar->Localize();
  if (UIHorizonScrollWidget* c = carousel_.GetAlive()) c->Localize();
}

// Prepares one showing. The order matters in two places: loseList_ is filled before the lose rows
// and the rotator use it, and the carousel is switched on or off before PlacePanel looks at it.
void UILostLevelPopup::OnOpen() {
  LevelRevivePort& lv = level();
  loseList_ = lv.GetCollectShowList(false);
  const int d = static_cast<int>(lv.Difficulty());
  ApplyDifficulty(d, Bind<engine::UIImage>(kMain), close_img(), inner_img());
  if (engine::RichText* t = tittle_tmpu())
    t->SetText(UIUtil::FontTag(LanguageMgr::Instance().GetText(TitleKey()), DifficultyTitleMaterial(d)));
  RefreshLoseNodes();
  Port<CupMultiplierSlot>::Get().ShowCurrent(cupBar_);
  rotator_.Reset();
  // The price text is written even when the free face is shown; the two SetActive calls below
  // decide which of the two faces is visible.
  if (engine::RichText* p = price_tmpu()) p->SetText(std::to_string(Price()));
  const bool free = FreeFace();
  if (engine::GameObject* g = pay_free_go()) g->SetActive(free);
  if (engine::GameObject* g = pay_price_go()) g->SetActive(!free);
  // Decided once per opening, so the button, the row layout and the tracking below agree.
  // OnVideoClick checks readiness again, because an ad can expire in the meantime.
  videoOffered_ = SDKInterface::IsRewardedReady(Placement()) && VideoAllowed();
  if (engine::GameObject* g = ad_btn()) g->SetActive(videoOffered_);
  // Alone, the pay button takes the middle of the row.
  if (engine::GameObject* g = pay_btn())
    if (auto* r = dynamic_cast<engine::RectTransform*>(&g->transform()))
      r->SetAnchoredPosition({videoOffered_ ? -200.f : 0.f, r->anchoredPosition().y});
  ConversionEventTracker::TrackRepeat("2_revive_page_imp");
  if (videoOffered_) ConversionEventTracker::TrackRepeat("2_revive_video_button_imp");
  lv.CountReviveOffer();
  if (videoOffered_) {
    // Copied into a local so that the lambda owns its string and does not depend on this view.
    const std::string placement = Placement();
    SDKInterface::TrackTA("ad_show_button", [placement](TaProperties& p) { p.Add("view_reason", placement); });
  }
  // The offer carousel while its strategy row holds: the season pass page first (while the season
  // runs and the pass is not bought), then gift offers in the two slots, of which the pass page takes
  // one. With offers the bottom banner hides.
  std::vector<IHorizonScrollNode*> offers;
  if (UIHorizonScrollWidget* c = carousel_.GetAlive()) {
    if (OffersShown() && main_rect()) {
      engine::GameObject* parent = main_rect()->gameObject();
      if (IHorizonScrollNode* pass = Port<PassOfferPages>::Get().MakePassPage(parent, PaySource::BottomBannerSlotFull, SweepLook()))
        offers.push_back(pass);
      // Starts at the number of pages already taken. With a pass page offers.size() is 1 and one
      // gift page is tried; without it the loop runs for slots 0 and 1. A null page is skipped, so
      // the list may hold zero, one or two entries.
      for (int slot = static_cast<int>(offers.size()); slot < 2; ++slot)
        if (IHorizonScrollNode* page = Port<GiftOfferPages>::Get().MakeGiftPage(parent, PaySource::BottomBannerSlotFull))
          offers.push_back(page);
    }
    // The list is handed over even when empty, so the carousel is not left with the pages of an
    // earlier opening.
    c->SetNodes(offers);
    if (!offers.empty()) c->Localize();
    c->gameObject()->SetActive(!offers.empty());
  }
  if (!offers.empty()) SDKInterface::HideBanner();
  PlacePanel();
  if (ITopWidget* bar = topBar()) bar->Open();
}

// Returns null once the bar's object is gone, as topBar_ itself would then dangle. Callers go
// through here and not through the field.
ITopWidget* UILostLevelPopup::topBar() const { return topBarObject_.GetAlive() ? topBar_ : nullptr; }

// Raises the panel by half of the carousel's height plus the 45 unit gap set in OnInit. A carousel
// 155 high gives (155 + 45) * 0.5 = 100. With no active carousel the panel returns to the centre,
// so the method can be called again whenever the carousel changes.
void UILostLevelPopup::PlacePanel() {
  engine::RectTransform* m = main_rect();
  if (!m) return;
  UIHorizonScrollWidget* c = carousel_.GetAlive();
  auto* r = c ? dynamic_cast<engine::RectTransform*>(&c->transform()) : nullptr;
  if (c && r && c->gameObject()->activeInHierarchy())
    m->SetAnchoredPosition({0.f, (r->rect().height + 45.f) * 0.5f});
  else
    m->SetAnchoredPosition({0.f, 0.f});
}

engine::Routine UILostLevelPopup::OpenAnimation() {
  return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
}

engine::Routine UILostLevelPopup::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

// The banner may have been hidden by OnOpen for the offers. It comes back if the scene switcher
// says that the current scene shows one.
void UILostLevelPopup::OnClose() {
  if (ITopWidget* bar = topBar()) bar->Close();
  if (UIHorizonScrollWidget* c = carousel_.GetAlive()) c->Close();
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
}

void UILostLevelPopup::OnTick() {
  if (UIHorizonScrollWidget* c = carousel_.GetAlive()) c->Tick();
}

void UILostLevelPopup::RefreshLoseNodes() { ShowLoseRows(lose_content_rect(), loseNodes_, loseList_); }

// Both callers send this before ApplyRevive, so the event is raised ahead of any change the revive
// makes to the level. The fail type is captured by value.
void UILostLevelPopup::TrackRevive(const std::string& failType) {
  const LevelRevivePort* lv = &level();
  SDKInterface::TrackTA("level_revive", [lv, failType](TaProperties& p) { lv->FillReviveParams(p, failType); });
}

// Pays first and revives only if the payment went through. When AddItem refuses the spend, the
// shop opens over this popup, which stays open so the player can press the button again.
void UILostLevelPopup::OnPayClick() {
  GameUtil::PlayButtonClick();
  const int price = Price();
  if (!UserDataMgr::AddItem(ItemId::Coin, -price, SpendReason(), true, true)) {
    UIMgr::Instance().OpenView<UIViews::Shop>({ShopSource()});
    return;
  }
  TrackRevive(FailType());
  // The way and the port are fetched before ApplyRevive, which closes this view, so the count
  // afterwards needs nothing from it.
  const ReviveWay way = CoinWay();
  LevelRevivePort& lv = level();
  ApplyRevive();
  ConversionEventTracker::TrackOnce("1_revive_usecoin_buy");
  ConversionEventTracker::TrackRepeat("2_revive_usecoin_buy");
  lv.CountRevive(way);
}

void UILostLevelPopup::OnVideoClick() {
  GameUtil::PlayButtonClick();
  if (!SDKInterface::IsRewardedReady(Placement())) return;
  ConversionEventTracker::TrackRepeat("2_revive_video_button_click");
  SDKInterface::PlayRewardedVideo(Placement());
}

// The revive is granted here and not at the click, so a video that does not end with this event
// gives nothing. The placement check keeps an ad played for something else, such as a carousel
// page, from reviving the level.
void UILostLevelPopup::OnVideoAdOver(const std::string& placement) {
  if (placement == Placement()) {
    TrackRevive(FailType());
    const ReviveWay way = VideoWay();
    LevelRevivePort& lv = level();
    ApplyRevive();
    lv.CountRevive(way);
  }
  // The carousel hears about each finished ad, whatever its placement, and is reached through its
  // Ref because ApplyRevive may already have begun closing the popup.
  if (UIHorizonScrollWidget* c = carousel_.GetAlive()) c->NotifyVideoAdOver(placement);
}

// Purchases go to the carousel first, while the popup is still open. Buying the season pass also
// revives the level, with no coins spent; other products leave the popup as it is.
void UILostLevelPopup::OnPaySuccess(int product, int seller) {
  if (UIHorizonScrollWidget* c = carousel_.GetAlive()) c->NotifyPaySuccess(product, seller);
  if (product == static_cast<int>(IapProductId::SeasonPass)) ApplyRevive();
}

void UILostLevelPopup::OnScrollEmpty(UIHorizonScrollWidget* carousel) {
  // The event is global, so one from another carousel is ignored. A null sender is refused first,
  // since it would otherwise equal a dead carousel_.
  if (!carousel || carousel != carousel_.GetAlive()) return;
  // Must come before PlacePanel, which centres the panel only when it finds the carousel inactive.
  carousel->gameObject()->SetActive(false);
  PlacePanel();
}

// Next() moves to the next hint panel that applies and returns false when none is left; only then
// is the level given up. With no lose rows and no multiplier at risk, the first press already
// gives up.
void UILostLevelPopup::OnCloseClick() {
  GameUtil::PlayButtonClick();
  if (!rotator_.Next()) RunOnViewRoot(GiveUpRoutine(Id()));
}

// ---- time up ----

void UITimeUpView::OnInit() {
  // Bound before the base OnInit, which registers clock_rect as the first hint.
  for (const BindPath& p : AllPaths()) BindObject(p.path);
  if (engine::RichText* t = time_tmpu()) t->SetText("+120");
  UILostLevelPopup::OnInit();
  if (ResMgr::InstanceIfAlive() && show_time_rect())
    if (auto t = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_TIME_UP_SHOW))
      if (engine::GameObject* go = t->Instantiate(show_time_rect()->gameObject()))
        if (auto* show = go->GetComponent<UITimeUpShow>()) {
          engine::Canvas* c = GetCanvas();
          show->Init(c ? c->sortingLayerID() : 0, c ? c->sortingOrder() : 0);
          // Kept hidden until FlyIn needs it; OnOpen and OnClose hide it as well, so a showing
          // cannot begin with the previous one's leftovers.
          go->SetActive(false);
          show_ = engine::Ref<UITimeUpShow>(show);
        }
}

void UITimeUpView::OnOpen() {
  // Fetched at each opening, before the fly-in, which displays both numbers. ApplyRevive later
  // adds this same reviveSeconds_, so the time shown and the time granted match.
  reviveSeconds_ = level().GetReviveTime(extraSeconds_);
  if (engine::RichText* t = time_tmpu()) t->gameObject()->SetActive(true);
  if (UITimeUpShow* s = show_.GetAlive()) s->gameObject()->SetActive(false);
  UILostLevelPopup::OnOpen();
}

// The fly-in begins after the panel has finished opening, because its start point is measured from
// where the panel's children stand.
engine::Routine UITimeUpView::OpenAnimation() {
  co_yield UILostLevelPopup::OpenAnimation();
  co_yield FlyIn();
}

// Plays a two second sequence: the extra seconds pop up at the anchor, fly to the clock, and turn
// into the full revive time there. Without extra seconds or without the show node it ends at once
// and the clock keeps its plain text.
engine::Routine UITimeUpView::FlyIn() {
  UITimeUpShow* s = show_.GetAlive();
  if (extraSeconds_ <= 0 || !s) co_return;
  engine::Ref<UITimeUpShow> show(s);
  s->gameObject()->SetActive(true);
  s->SetText(extraSeconds_, true);
  s->SetExplode(true);
  engine::RectTransform* text = s->textRect();
  engine::RectTransform* root = s->rect();
  engine::RectTransform* from = extra_time_pos_rect();
  engine::RectTransform* parent = show_time_rect();
  if (!text || !root || !from || !parent) co_return;
  // An earlier run leaves the text at scale 0.6, so it is reset before the new one.
  text->SetLocalScale(glm::vec3(1.f));
  // The start point: the fly-in's anchor rect, in the clock's space.
  const glm::vec3 world = from->position();
  const glm::vec3 local = parent->InverseTransformPoint(world);
  root->SetAnchoredPosition(glm::vec2(local));
  // Builds a move from the root's position at the moment of the call. From (100, 40) to (0, 0), k
  // = 0.25 gives (75, 30). The lambda reads root as a plain pointer, so callers check that it is
  // alive first; the tween itself uses a Ref.
  auto moveTo = [root](glm::vec2 end, float duration, engine::Ease ease) {
    const glm::vec2 start = root->anchoredPosition();
    engine::Ref<engine::RectTransform> r(root);
    auto t = engine::FloatFromTo(0.f, 1.f, duration, [r, start, end](float k) {
      if (engine::RectTransform* rt = r.GetAlive()) rt->SetAnchoredPosition(start + (end - start) * k);
    });
    t->SetEase(ease);
    return t;
  };
  auto scale = [text](float to, float duration, engine::Ease ease) {
    auto t = engine::ScaleTo(text, to, duration);
    t->SetEase(ease);
    return t;
  };
  const glm::vec2 textPos = text->anchoredPosition();
  // A step of 50 units in the direction of the text's offset: (3, 4) has length 5 and becomes (30,
  // 40). The length test avoids normalizing a zero vector, which would divide by zero.
  const glm::vec2 out = glm::length(textPos) > 0.f ? glm::normalize(textPos) * 50.f : glm::vec2(0.f);
  const int revive = reviveSeconds_;
  engine::Ref<UITimeUpView> self(this);
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Insert(0.f, scale(1.2f, 0.1f, engine::Ease::OutSine));
  seq->Insert(0.1f, scale(0.8f, 0.2f, engine::Ease::InOutSine));
  seq->Insert(0.3f, scale(1.1f, 0.15f, engine::Ease::InOutSine));
  seq->Insert(0.45f, scale(1.f, 0.05f, engine::Ease::InSine));
  seq->InsertCallback(0.7f, [show] {
    if (UITimeUpShow* v = show.GetAlive()) {
      v->SetExplode(false);
      v->SetTrail(true);
    }
  });
  seq->Insert(0.7f, scale(1.3f, 0.3f, engine::Ease::OutSine));
  seq->Insert(1.f, scale(0.6f, 0.5f, engine::Ease::InCubic));
  // The landing, at the moment the move to the clock ends (1.0 + 0.5). The number changes from the
  // extra seconds to the total, and the clock's plain text is hidden so the two do not overlap.
  // OnOpen shows that text again.
  seq->InsertCallback(1.5f, [show, self, revive] {
    if (UITimeUpShow* v = show.GetAlive()) {
      v->SetTrail(false);
      v->SetExplode(true);
      v->SetText(revive, false);
    }
    if (UITimeUpView* view = self.GetAlive())
      if (engine::RichText* t = view->time_tmpu()) t->gameObject()->SetActive(false);
  });
  seq->Insert(1.5f, scale(0.72f, 0.1f, engine::Ease::OutSine));
  seq->Insert(1.6f, scale(0.48f, 0.2f, engine::Ease::InOutSine));
  seq->Insert(1.8f, scale(0.66f, 0.15f, engine::Ease::InOutSine));
  seq->Insert(1.95f, scale(0.6f, 0.05f, engine::Ease::InSine));
  // The moves are built when they start, from where the root is then.
  seq->InsertCallback(0.7f, [seq_root = engine::Ref<engine::RectTransform>(root), out, moveTo]() mutable {
    if (engine::RectTransform* r = seq_root.GetAlive()) {
      auto t = moveTo(out, 0.3f, engine::Ease::OutSine);
      engine::LinkTo(t.get(), r);
    }
  });
  // Starts as the first move ends (0.7 + 0.3), so its start point is the spot the outward step has
  // reached. It ends at (0, 0), the clock's own place.
  seq->InsertCallback(1.f, [seq_root = engine::Ref<engine::RectTransform>(root), moveTo]() mutable {
    if (engine::RectTransform* r = seq_root.GetAlive()) {
      auto t = moveTo(glm::vec2(0.f), 0.5f, engine::Ease::InCubic);
      engine::LinkTo(t.get(), r);
    }
  });
  engine::LinkTo(seq.get(), text);
  // The last tween ends at 1.95 + 0.05 = 2.0 seconds. The popup can go away during the wait, hence
  // the new lookup through the Ref before the effects are switched off.
  co_yield engine::WaitForTween(seq);
  if (UITimeUpShow* v = show.GetAlive()) {
    v->SetExplode(false);
    v->SetTrail(false);
  }
}

void UITimeUpView::OnClose() {
  if (UITimeUpShow* s = show_.GetAlive()) s->gameObject()->SetActive(false);
  UILostLevelPopup::OnClose();
}

// Reached from the coin, video and season pass paths alike. The time is added before the level
// resumes, and the close comes last.
void UITimeUpView::ApplyRevive() {
  LevelRevivePort& lv = level();
  lv.AddTime(static_cast<float>(reviveSeconds_));
  lv.Revive();
  UIMgr::Instance().CloseView(ViewIds::TimeUp);
}

void TimeUpViewController::OnVisibleChanged(bool visible) {
  ViewController<UITimeUpView>::OnVisibleChanged(visible);
  ListenWhileVisible(this, GetView(), visible);
}

// ---- no move ----

void UINoMoveView::OnInit() {
  for (const BindPath& p : AllPaths()) BindObject(p.path);
  UILostLevelPopup::OnInit();
}

void UINoMoveView::OnRefresh() {
  UILostLevelPopup::OnRefresh();
  // Sets the plain title; the base OnOpen writes the same key wrapped in the difficulty's font
  // tag.
  LanguageMgr::Instance().SetText(tittle_tmpu(), "NoMoveTittle");
  LanguageMgr::Instance().SetText(desc_tmpu(), "NoMoveDesc");
}

int UINoMoveView::Price() const {
  const auto& prices = levels::GameConst::RevivePrices();
  // An empty price table gives 0 instead of reading past its end.
  return prices.empty() ? 0 : prices[0];
}

void UINoMoveView::OnOpen() {
  UILostLevelPopup::OnOpen();
  // This popup grants no time, so the time part is cleared and hidden and the "no time" part takes
  // its place.
  if (engine::RichText* t = time_tmpu()) t->SetText("+0s");
  if (engine::RectTransform* r = add_time_rect()) r->gameObject()->SetActive(false);
  if (engine::RectTransform* r = no_time_rect()) r->gameObject()->SetActive(true);
}

// The board is shuffled before the level resumes, so play does not continue on the board that had
// no move.
void UINoMoveView::ApplyRevive() {
  LevelRevivePort& lv = level();
  lv.Shuffle();
  lv.Revive();
  UIMgr::Instance().CloseView(ViewIds::NoMove);
}

void NoMoveViewController::OnVisibleChanged(bool visible) {
  ViewController<UINoMoveView>::OnVisibleChanged(visible);
  ListenWhileVisible(this, GetView(), visible);
}

// Has to run before either popup is opened. It registers the view components and the parts they
// use by name, then ties each controller to its view id.
void RegisterRevivePopups(ComponentRegistry& registry) {
  RegisterDifficultyFields(registry.Register<UITimeUpView>("UITimeUpView"));
  RegisterDifficultyFields(registry.Register<UINoMoveView>("UINoMoveView"));
  RegisterGameLoseNode(registry);
  RegisterTimeUpShow(registry);
  ViewRegistry::Register<TimeUpViewController>(ViewIds::TimeUp);
  ViewRegistry::Register<NoMoveViewController>(ViewIds::NoMove);
}

// The same id is used by RegisterRevivePopups and by ApplyRevive's CloseView, while the give-up
// takes it from here. The three must agree, or giving up would close and wait for a different
// view.
ViewId UITimeUpView::Id() const { return ViewIds::TimeUp; }

ViewId UINoMoveView::Id() const { return ViewIds::NoMove; }
