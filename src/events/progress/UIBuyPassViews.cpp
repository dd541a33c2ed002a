/*
 * Runs the two pass views: the offer, which sells the pass, and the celebration shown after the
 * purchase. In the offer, a buy click starts the payment with the view's seller id, and the
 * payment event comes back through the controller to book the pass and close the view. The
 * celebration is a chain of routines: the intro shows the awards, a tap on the block reveals the
 * portrait, and the continue button flies it to the home page's top bar and closes the view. Run
 * keeps one routine going at a time, and sequence_ holds the current sequence so that closing can
 * kill it.
 */
#include "src/events/progress/UIBuyPassViews.h"

#include "engine/core/Time.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Port.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/view/BuyPass.h"
#include "src/core/ids/view/BuyPassOver.h"
#include "src/core/ids/view/Main.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_BORDER_GOLD.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_NODE.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/GoldName.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/ITopWidget.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/progress/ProgressWidgets.h"
#include "src/events/progress/SeasonPassMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/widgets/OrderGrants.h"

namespace {

// A missing object or listener is skipped, so a template lacking one button still opens with the
// others working.
void OnClick(engine::GameObject* go, std::function<void()> fn) {
  if (ZEventListener* l = go ? ZEventListener::Get(go) : nullptr) l->OnClick = std::move(fn);
}

engine::RectTransform* RectOf(engine::GameObject* go) { return go ? go->GetComponent<engine::RectTransform>() : nullptr; }

}  // namespace

void UIBuyPassView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  // The id is drawn once per view instance and sent with each purchase; OnPaySuccess compares it
  // to tell this view's own sale from one made elsewhere.
  seller_ = SDKInterface::NewSellerId();
  OnClick(BindObject(kBg), [] { UIMgr::Instance().CloseView(ViewIds::BuyPass); });
  OnClick(BindObject(kClose), [] {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::BuyPass);
  });
  // The click handler holds a weak reference, so a click arriving after the view is destroyed does
  // nothing.
  engine::Ref<UIBuyPassView> self = ref<UIBuyPassView>();
  OnClick(BindObject(kBuy), [self] {
    if (UIBuyPassView* v = self.GetAlive()) v->OnBuyClick();
  });
}

void UIBuyPassView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "SeasonTittle");
  lang.SetText(Bind<engine::RichText>(kBoxTitle), "BuyPassBoxTittle");
  lang.SetText(Bind<engine::RichText>(kTopDesc), "BuyPassTopDesc");
  lang.SetText(Bind<engine::RichText>(kPrivilege), "BuyPassPrivilegeDesc");
  lang.SetText(Bind<engine::RichText>(kPrivilege1), "BuyPassPrivilege1Desc");
  lang.SetText(Bind<engine::RichText>(kPrivilege2), "BuyPassPrivilege2Desc");
  lang.SetText(Bind<engine::RichText>(kPrivilege3), "BuyPassPrivilege3Desc");
}

engine::Routine UIBuyPassView::OpenAnimation() { co_yield GameUtil::PlayOpenAnimation(RectOf(BindObject(kMain))); }
engine::Routine UIBuyPassView::CloseAnimation() { co_yield GameUtil::PlayCloseAnimation(RectOf(BindObject(kMain))); }

void UIBuyPassView::OnOpen() {
  if (engine::RichText* price = Bind<engine::RichText>(kPrice)) price->SetText(Port<OrderGrants>::Get().GetPriceText(IapProductId::SeasonPass));
  // Puts the last refresh far in the past so that the OnTick call below passes its one-second
  // check at once; at time 0.5 the difference is 1000.5. Otherwise a view reopened within a second
  // could show an old time.
  lastTimeRefresh_ = -1000.f;
  OnTick();
}

void UIBuyPassView::OnTick() {
  const float now = engine::Time::time();
  if (now - lastTimeRefresh_ <= 1.f) return;
  lastTimeRefresh_ = now;
  SeasonPassMgr::Instance().ShowTimeLeft(Bind<engine::RichText>(kTimeLeft));
}

void UIBuyPassView::OnBuyClick() {
  GameUtil::PlayButtonClick();
  SDKInterface::BuyProduct(IapProductId::SeasonPass, source_, seller_);
}

// Both product and seller must match. BookPass does nothing if the pass is already booked, and the
// view closes in either case.
void UIBuyPassView::OnPaySuccess(IapProductId product, int seller) {
  if (product != IapProductId::SeasonPass || seller != seller_) return;
  SeasonPassMgr::Instance().BookPass();
  Close();
}

void UIBuyPassView::Close() { UIMgr::Instance().CloseView(ViewIds::BuyPass); }

void BuyPassViewController::OnParams(const Params& params) {
  if (UIBuyPassView* v = view()) v->SetPaySource(params.source);
}

void BuyPassViewController::OnVisibleChanged(bool visible) {
  // Unregistering first keeps a single handler however often the view is reported visible, so one
  // payment is not handled twice. A hidden view keeps none.
  ZEventSystem::Unregister(GameEventIds::OnPaySuccess, this);
  if (!visible) return;
  GameEvents::On<GameEvents::OnPaySuccess>(this, [this](const GameEvents::OnPaySuccess& e) {
    if (UIBuyPassView* v = view()) v->OnPaySuccess(static_cast<IapProductId>(e.product), e.seller);
  });
}

// ---- celebration

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;

engine::Transform* TransformOf(UIViewBase* v, const char* path) {
  engine::GameObject* go = v->BindObject(path);
  return go ? &go->transform() : nullptr;
}

// Scales the object at `path` to `to` in `duration` at `at` of the sequence.
void ScaleAt(UIViewBase* v, engine::Sequence* seq, float at, const char* path, float to, float duration, engine::Ease ease) {
  engine::Transform* t = TransformOf(v, path);
  if (!t) return;
  engine::Vec3Tween tw = engine::ScaleTo(t, to, duration);
  tw->SetEase(ease);
  seq->Insert(at, tw);
}

}  // namespace

void UIBuyPassOverView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  auto* pos = Bind<engine::RectTransform>(kPortraitPos);
  // The portrait from the portrait node's template: the player's head inside the gold frame, no
  // click target and no mask.
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_PORTRAIT_NODE) : nullptr;
  if (engine::GameObject* node = tpl ? tpl->Instantiate(pos ? pos->gameObject() : nullptr) : nullptr) {
    auto* r = node->GetComponent<engine::RectTransform>();
    portrait_ = r ? r->ref<engine::RectTransform>() : engine::Ref<engine::RectTransform>();
    if (r) r->SetAnchoredPosition({0.f, 0.f});
    if (auto* bg = node->GetComponent<engine::UIImage>()) {
      UIUtil::SetAlpha(bg, 0.f);
      bg->raycastTarget = false;
    }
    if (engine::GameObject* mask = node->Find("mask_go")) {
      if (auto* m = mask->GetComponent<engine::Mask>()) m->SetEnabled(false);
      if (auto* img = mask->GetComponent<engine::UIImage>()) UIUtil::SetAlpha(img, 0.f);
    }
    // Remembered here because the picture is chosen on each opening, when the player's portrait
    // may have changed.
    if (engine::GameObject* head = node->Find("mask_go/portrait_img"))
      if (auto* img = head->GetComponent<engine::UIImage>()) head_ = img->ref<engine::UIImage>();
    std::shared_ptr<PrefabTemplate> gold = res->GetPrefab(PrefabNames::UI_PORTRAIT_BORDER_GOLD);
    if (engine::GameObject* border = node->Find("border_pos_rect"); border && gold) gold->Instantiate(border);
  }
}

void UIBuyPassOverView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "BuyPassOverTittle");
  lang.SetText(Bind<engine::RichText>(kContinueText), "TapToContinue");
  lang.SetText(Bind<engine::RichText>(kContinueBtnText), "ContinueButton");
  engine::Ref<UIBuyPassOverView> self = ref<UIBuyPassOverView>();
  // Taps during a running routine are ignored. Run would otherwise stop that routine halfway and
  // start the reveal from half-scaled objects.
  OnClick(BindObject(kBlock), [self] {
    if (UIBuyPassOverView* v = self.GetAlive(); v && !v->IsPlaying()) v->Run(v->PlayPortraitReveal());
  });
  OnClick(BindObject(kContinue), [self] {
    if (UIBuyPassOverView* v = self.GetAlive(); v && !v->IsPlaying()) v->Run(v->PlayPortraitFly());
  });
}

// Stops the old routine before starting the new one, so two of them never scale the same objects.
void UIBuyPassOverView::Run(engine::Routine routine) {
  task_.Stop();
  task_ = FrameTask::Start(std::move(routine), false);
}

void UIBuyPassOverView::OnOpen() {
  if (engine::UIImage* head = head_.GetAlive())
    if (ResMgr* res = ResMgr::InstanceIfAlive())
      head->SetSprite(res->GetSpriteByName("ui_icon_head_" + std::to_string(std::clamp(PDS::GetInt(K::PortraitId), 0, 17) + 1)));
  if (auto* name = Bind<engine::RichText>(kNameText)) {
    auto* r = dynamic_cast<engine::RectTransform*>(&name->transform());
    // The rect gets its full width before the text is measured, since a width left from a shorter
    // name could wrap this one. It then shrinks to the measured size and moves left by half of it:
    // a 200 wide name lands at x = -100.
    if (r) r->SetSizeDelta({kNameWidth, r->sizeDelta().y});
    if (auto* gold = name->gameObject()->GetComponent<GoldName>()) gold->SetText(PDS::GetString(K::Name));
    else name->SetText(PDS::GetString(K::Name));
    if (r) {
      const glm::vec2 size{name->preferredWidth(), name->preferredHeight()};
      r->SetSizeDelta(size);
      r->SetAnchoredPosition({-size.x / 2.f, 0.f});
    }
  }
  // Everything the intro and the reveal scale up starts at zero, including what a previous opening
  // left visible. z stays 1.
  for (const char* p : {kTitle, kAwardPass, kAwardRemoveAds, kAwardPortrait, kAwardLife, kContinueText, kLight, kPortraitPos, kName, kContinue})
    if (engine::Transform* t = TransformOf(this, p)) t->SetLocalScale(glm::vec3(0.f, 0.f, 1.f));
  // The flight of an earlier opening leaves the portrait moved and scaled to the top bar, so both
  // are reset.
  if (engine::RectTransform* p = portrait()) {
    p->SetAnchoredPosition({0.f, 0.f});
    p->SetLocalScale(glm::vec3(1.2f, 1.2f, 1.f));
  }
  if (auto* bg = Bind<engine::UIImage>(kBg)) UIUtil::SetAlpha(bg, 0.f);
  // The block takes the first tap, which starts the reveal. The reveal switches it off at its end,
  // and only then is the continue button's step due.
  if (engine::GameObject* block = BindObject(kBlock)) block->SetActive(true);
  stage_ = BuyPassOverStage::Open;
  Run(PlayIntro());
}

void UIBuyPassOverView::OnClose() {
  // The routine stops before its sequence is killed, so the end of the wait cannot carry it on to
  // its next step.
  task_.Stop();
  if (sequence_) sequence_->Kill();
  sequence_.reset();
}

engine::Routine UIBuyPassOverView::PlayIntro() {
  // A local of a coroutine lives across its co_yield, so the block lasts until the routine ends or
  // is destroyed, not just for this frame.
  ScopedInputBlock block;
  sequence_ = engine::MakeSequence();
  ScaleAt(this, sequence_.get(), 0.f, kTitle, 1.f, 0.5f, engine::Ease::OutBack);
  if (auto* bg = Bind<engine::UIImage>(kBg)) sequence_->Insert(0.f, engine::FadeTo(bg, 210.f / 255.f, 0.3f));
  ScaleAt(this, sequence_.get(), 0.1f, kAwardPass, 1.f, 0.3f, engine::Ease::OutSine);
  // The steps overlap: the three awards run from 0.2 to 0.5 s, the continue text from 0.3 to 0.6
  // s, which ends the intro.
  for (const char* p : {kAwardRemoveAds, kAwardPortrait, kAwardLife}) ScaleAt(this, sequence_.get(), 0.2f, p, 1.2f, 0.3f, engine::Ease::OutSine);
  ScaleAt(this, sequence_.get(), 0.3f, kContinueText, 1.f, 0.3f, engine::Ease::OutSine);
  engine::LinkTo(sequence_.get(), gameObject());
  engine::SequencePtr seq = sequence_;
  co_yield engine::WaitForTween(seq);
  stage_ = BuyPassOverStage::Open;
}

// Uses two sequences in a row, so the awards are gone (after 0.5 s) before the light, portrait,
// name and button grow in. sequence_ is switched along with them, so OnClose kills the one in
// progress.
engine::Routine UIBuyPassOverView::PlayPortraitReveal() {
  ScopedInputBlock block;
  engine::SequencePtr out = engine::MakeSequence();
  ScaleAt(this, out.get(), 0.f, kAwardPass, 0.f, 0.3f, engine::Ease::InSine);
  for (const char* p : {kAwardRemoveAds, kAwardPortrait, kAwardLife}) ScaleAt(this, out.get(), 0.1f, p, 0.f, 0.3f, engine::Ease::InSine);
  ScaleAt(this, out.get(), 0.2f, kContinueText, 0.f, 0.3f, engine::Ease::InSine);
  engine::LinkTo(out.get(), gameObject());
  sequence_ = out;
  co_yield engine::WaitForTween(out);
  engine::SequencePtr in = engine::MakeSequence();
  ScaleAt(this, in.get(), 0.f, kLight, 1.f, 0.3f, engine::Ease::OutSine);
  ScaleAt(this, in.get(), 0.f, kPortraitPos, 1.f, 0.3f, engine::Ease::OutSine);
  ScaleAt(this, in.get(), 0.1f, kName, 1.f, 0.3f, engine::Ease::OutSine);
  ScaleAt(this, in.get(), 0.2f, kContinue, 1.f, 0.3f, engine::Ease::OutSine);
  engine::LinkTo(in.get(), gameObject());
  sequence_ = in;
  co_yield engine::WaitForTween(in);
  stage_ = BuyPassOverStage::AwardPortrait;
  if (engine::GameObject* b = BindObject(kBlock)) b->SetActive(false);
}

// Finds the first top bar under the open home page whose portrait is active in the hierarchy.
// Gives null when the home page is closed or no such portrait is showing; the caller then skips
// the flight.
ITopWidget* UIBuyPassOverView::HomeTopBar() {
  UIViewBase* main = UIMgr::Instance().IsViewOpen(ViewIds::Main) ? UIMgr::Instance().GetView<UIViewBase>(ViewIds::Main) : nullptr;
  if (!main) return nullptr;
  for (engine::Component* c : main->gameObject()->GetComponentsInChildren<engine::Component>())
    if (auto* bar = dynamic_cast<ITopWidget*>(c))
      if (engine::GameObject* p = bar->GetPortraitObject(); p && p->activeInHierarchy()) return bar;
  return nullptr;
}

engine::Routine UIBuyPassOverView::PlayPortraitFly() {
  ScopedInputBlock block;
  engine::SequencePtr out = engine::MakeSequence();
  if (auto* bg = Bind<engine::UIImage>(kBg)) out->Insert(0.f, engine::FadeTo(bg, 0.f, 0.5f));
  ScaleAt(this, out.get(), 0.f, kTitle, 0.f, 0.5f, engine::Ease::InBack);
  ScaleAt(this, out.get(), 0.1f, kLight, 0.f, 0.3f, engine::Ease::InSine);
  ScaleAt(this, out.get(), 0.2f, kName, 0.f, 0.3f, engine::Ease::InSine);
  ScaleAt(this, out.get(), 0.3f, kContinue, 0.f, 0.3f, engine::Ease::InSine);
  engine::LinkTo(out.get(), gameObject());
  sequence_ = out;
  co_yield engine::WaitForTween(out);

  ITopWidget* bar = HomeTopBar();
  engine::RectTransform* target = bar ? bar->GetPortraitObject()->GetComponent<engine::RectTransform>() : nullptr;
  engine::RectTransform* pos = Bind<engine::RectTransform>(kPortraitPos);
  engine::RectTransform* node = portrait();
  if (target && pos && node) {
    // The target is converted into the space of the portrait's parent, so a local position of q
    // lies over the top bar's portrait. This relies on the reveal having scaled that parent up
    // from zero, as a zero scale cannot be inverted.
    glm::vec3 q = pos->InverseTransformPoint(target->position());
    q.z = 0.f;
    engine::Transform* top = UIViewRoot::InstanceIfAlive() ? UIViewRoot::InstanceIfAlive()->RootTransform.GetAlive() : nullptr;
    const float s = GameUtil::GetScaleUpTo(target, top).x;
    engine::Ref<engine::RectTransform> ref = node->ref<engine::RectTransform>();
    engine::FloatTween fly = engine::FloatFromTo(0.f, 1.f, 1.f, [ref, q, s](float v) {
      if (engine::RectTransform* n = ref.GetAlive()) {
        n->SetLocalPosition(q * v);
        // Blends the scale from 1 to s: with s = 0.5, halfway gives 0.75. The clamp keeps the
        // scale within that range even if the eased value leaves 0 to 1.
        const float k = 1.f + (s - 1.f) * std::clamp(v, 0.f, 1.f);
        n->SetLocalScale(glm::vec3(k, k, 1.f));
      }
    });
    fly->SetEase(engine::Ease::OutSine);
    engine::LinkTo(fly.get(), gameObject());
    co_yield engine::WaitForTween(fly);
    // The bar is looked up again rather than reused, because the home page may have closed during
    // the one-second flight.
    if (ITopWidget* shown = HomeTopBar()) shown->ShakePortrait();
  }
  // Reached with or without a flight, so the view closes even when there is no top bar to fly to.
  stage_ = BuyPassOverStage::FlyPortrait;
  UIMgr::Instance().CloseView(ViewIds::BuyPassOver);
}

void RegisterBuyPassViews(ComponentRegistry& registry) {
  registry.Register<UIBuyPassView>("UIBuyPassView");
  registry.Register<UIBuyPassOverView>("UIBuyPassOverView");
  ViewRegistry::Register<BuyPassViewController>(ViewIds::BuyPass);
  ViewRegistry::Register<BuyPassOverViewController>(ViewIds::BuyPassOver);
}
