/*
 * Runs the tutorial guides for a goods move, the timer, a prop and a pre-prop. A guide finds its
 * target when it opens and lays its nodes over it by way of screen coordinates; all but the entity
 * guide also borrow the real button or timer through a LiftedElement. Closing is a request:
 * RequestClose sets closePending_, and OnTick retries until the manager accepts. OnOpen therefore
 * clears that flag first, and OnClose has to undo what OnOpen took: pause, raycast flags, lifted
 * elements or the guided goods.
 */
#include "src/ui/level/guide/UIGuideViews.h"

#include <algorithm>
#include <string>

#include "engine/anim/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/UISystem.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnGuideGoodsEliminateOver.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/GuideEntity.h"
#include "src/core/ids/view/GuidePreProp.h"
#include "src/core/ids/view/GuideProp.h"
#include "src/core/ids/view/GuideTime.h"
#include "src/core/ids/view/Level.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/EFFECT_DIANJI_HAND.h"
#include "src/core/res/names/PrefabName/UI_GUIDE_HAND.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/LevelPlay.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/level/LevelPropNodes.h"
#include "src/ui/level/UIGameView.h"
#include "src/ui/level/popups/UILevelView.h"

namespace {

LevelPlay& GuidePlay() { return Port<LevelPlay>::Get(); }
LevelGuideBoard& GuideBoard() { return Port<LevelGuideBoard>::Get(); }

engine::RectTransform* RectOf(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
}

engine::UICamera* CameraOf(const engine::Component* c) {
  engine::Canvas* canvas = c && c->gameObject() ? c->gameObject()->GetComponentInParent<engine::Canvas>() : nullptr;
  return canvas ? canvas->worldCamera() : nullptr;
}

// The open level HUD, or none.
UIGameView* OpenHud() {
  if (!UIMgr::HasInstance()) return nullptr;
  ViewControllerBase* c = UIMgr::Instance().GetController(ViewIds::Game);
  return c && c->IsOpen ? dynamic_cast<UIGameView*>(c->GetView()) : nullptr;
}

// Assigns the object's OnClick, replacing an earlier handler. The view is held weakly, as the
// listener may outlive it.
template <class View>
void BindClick(engine::GameObject* go, View* view, void (View::*method)()) {
  if (!go) return;
  engine::Ref<View> self(view);
  ZEventListener::Get(go)->OnClick = [self, method] {
    if (View* v = self.GetAlive()) (v->*method)();
  };
}

void SetRaycast(engine::GameObject* go, bool on) {
  if (!go)
    return;
  // Only the graphic on the object itself is switched; those on its children keep their setting.
  if (auto* g = go->GetComponent<engine::Graphic>()) g->raycastTarget = on;
}

}  // namespace

// ---------------------------------------------------------------- the hand

void UIGuideHand::Init() {
  rect_ = engine::Ref<engine::RectTransform>(RectOf(gameObject()));
  // A second call keeps the effect that is there, so the lists below are not filled twice.
  if (effect_.GetAlive()) return;
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::EFFECT_DIANJI_HAND) : nullptr;
  engine::GameObject* fx = tpl ? tpl->Instantiate(gameObject()) : nullptr;
  if (!fx) {
    Log::Warning("UIGuideHand: no hand effect");
    return;
  }
  effect_ = fx->ref();
  UIUtil::SetLayerRecursive(&fx->transform(), Layers::UILayer());
  fx->transform().SetLocalPosition(glm::vec3(0.f));
  fx->transform().SetLocalScale(glm::vec3(100.f));
  // Inactive children are included, and a particle system on the effect's root is left out, so
  // sorting and visibility pass it by.
  for (engine::ParticleSystem* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true))
    if (ps->gameObject() != fx) particles_.emplace_back(ps);
  for (engine::SpriteRenderer* sr : fx->GetComponentsInChildren<engine::SpriteRenderer>(true)) sprites_.emplace_back(sr);
  if (engine::Animator* a = fx->GetComponentInChildren<engine::Animator>(true)) animator_ = engine::Ref<engine::Animator>(a);
}

// Puts the hand above its canvas: with canvas order 10 the sprites get 11 and the particles 12. It
// walks the lists Init fills, so it has to come after Init.
void UIGuideHand::SetSorting(int sortingLayer, int order) {
  for (const auto& r : particles_)
    if (engine::Renderer* p = r.GetAlive()) {
      p->SetSortingLayerID(sortingLayer);
      p->SetSortingOrder(order + 2);
    }
  for (const auto& r : sprites_)
    if (engine::Renderer* s = r.GetAlive()) {
      s->SetSortingLayerID(sortingLayer);
      s->SetSortingOrder(order + 1);
    }
}

// Switches the animator and the particle renderers while the object stays active; the sprite
// renderers are not touched.
void UIGuideHand::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (engine::Animator* a = animator_.GetAlive()) a->SetEnabled(visible);
  for (const auto& r : particles_)
    if (engine::Renderer* p = r.GetAlive()) p->SetEnabled(visible);
}

// ---------------------------------------------------------------- lifted elements

void LiftedElement::Lift(engine::RectTransform* element, engine::Transform* holder, bool asFirstChild) {
  // One element at a time: an earlier one goes home first, or its saved place would be overwritten
  // and lost.
  Restore();
  if (!element || !holder) return;
  element_ = engine::Ref<engine::RectTransform>(element);
  parent_ = engine::Ref<engine::Transform>(element->parent());
  // Index and position are read before the move, since a new parent changes both.
  sibling_ = element->GetSiblingIndex();
  anchoredPosition_ = element->anchoredPosition();
  // Its place on the screen stays: both canvases share the interface's screen space.
  element->SetParent(holder, true);
  // The first sibling is drawn first, so the holder's other children, such as the hand, appear
  // over the element.
  if (asFirstChild) element->SetAsFirstSibling();
}

void LiftedElement::Restore() {
  engine::RectTransform* e = element_.GetAlive();
  engine::Transform* p = parent_.GetAlive();
  // Emptied before the checks, so a second Restore finds nothing and does nothing.
  element_.Reset();
  parent_.Reset();
  if (!e) return;
  if (!p) {
    Log::Warning("LiftedElement: the former parent is gone");
    return;
  }
  // Parent first, as the index and the anchored position count relative to it. The world position
  // need not be kept, because the saved anchored position is written back.
  e->SetParent(p, false);
  e->SetSiblingIndex(sibling_);
  e->SetAnchoredPosition(anchoredPosition_);
}

// ---------------------------------------------------------------- shared

void UIGuideViewBase::RequestClose() { closePending_ = true; }

void UIGuideViewBase::OnTick() {
  if (!closePending_ || !UIMgr::HasInstance()) return;
  UIMgr& ui = UIMgr::Instance();
  ViewControllerBase* c = ui.GetController(Id());
  // A view that is already closed drops the request, which would otherwise stay pending.
  if (!c || !c->IsOpen) {
    closePending_ = false;
    return;
  }
  // The manager refuses while the open animation runs: the next frame tries again.
  if (!c->IsBusy && ui.CloseView(Id())) closePending_ = false;
}

void UIGuideViewBase::MakeHand(engine::RectTransform* parent) {
  if (hand_.GetAlive() || !parent) return;
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_GUIDE_HAND) : nullptr;
  engine::GameObject* go = tpl ? tpl->Instantiate(parent->gameObject()) : nullptr;
  UIGuideHand* h = go ? go->GetComponent<UIGuideHand>() : nullptr;
  if (!h) {
    Log::Warning("UIGuideViewBase: no guide hand");
    return;
  }
  h->Init();
  if (engine::Canvas* canvas = GetCanvas()) h->SetSorting(canvas->sortingLayerID(), canvas->sortingOrder());
  hand_ = engine::Ref<UIGuideHand>(h);
}

void UIGuideViewBase::ShowHand(bool shown) {
  if (UIGuideHand* h = hand_.GetAlive()) h->gameObject()->SetActive(shown);
}

glm::vec2 UIGuideViewBase::ScreenPointOf(engine::RectTransform* element) {
  // Uses the camera of the element's own canvas, whereas ScreenToLocal uses this guide's, so a
  // point passes between canvases through the screen.
  return element ? engine::RectTransformUtility::WorldToScreenPoint(CameraOf(element), element->position()) : glm::vec2(0.f);
}

bool UIGuideViewBase::ScreenToLocal(engine::RectTransform* target, glm::vec2 screen, glm::vec2& local) const {
  engine::Canvas* canvas = CachedCanvas.GetAlive();
  return target && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                       target, screen, canvas ? canvas->worldCamera() : nullptr, local);
}

// Moves target over element although they live under different parents: element to screen, then
// screen to a local point of the target's parent. If the conversion fails the position stays,
// while takeSize still applies.
void UIGuideViewBase::PlaceOn(engine::RectTransform* target, engine::RectTransform* element, bool takeSize) {
  if (!target || !element) return;
  auto* parent = dynamic_cast<engine::RectTransform*>(target->parent());
  glm::vec2 local;
  if (parent && ScreenToLocal(parent, ScreenPointOf(element), local)) target->SetAnchoredPosition(local);
  if (takeSize) target->SetSizeDelta(element->size());
}

// ---------------------------------------------------------------- entity guide

void UIGuideEntityView::SetIndices(int sourceBox, int sourceSlot, int targetBox, int targetSlot) {
  sourceBox_ = sourceBox;
  sourceSlot_ = sourceSlot;
  targetBox_ = targetBox;
  targetSlot_ = targetSlot;
}

void UIGuideEntityView::OnInit() {
  BindObject(kDesc);
  desc_tmpu();
  MakeHand(hand_pos_rect());
}

void UIGuideEntityView::OnRefresh() { LanguageMgr::Instance().SetText(desc_tmpu(), "GuideEntityDesc"); }

void UIGuideEntityView::OnOpen() {
  closePending_ = false;
  ShowHand(true);
  LevelGuideBoard& board = GuideBoard();
  const LevelGuideBoard::FrontSlot source = board.GetFrontSlot(sourceBox_, sourceSlot_);
  const LevelGuideBoard::FrontSlot target = board.GetFrontSlot(targetBox_, targetSlot_);
  // SetGuideGoods runs only when the source slot has goods and the target has an anchor, since the
  // tests before it short-circuit. If any of the three fails, the guide closes instead of asking
  // for a move that cannot be shown.
  if (!source.hasGoods || !target.hasAnchor || !board.SetGuideGoods(sourceBox_, sourceSlot_)) {
    Log::Error("找不到引导商品");
    RequestClose();
    return;
  }
  StartHandAnimation();
}

void UIGuideEntityView::StopHandAnimation() {
  if (handTween_) handTween_->Kill(false);
  handTween_.reset();
}

void UIGuideEntityView::StartHandAnimation() {
  // Two endless tweens on the same rect would pull against each other, so the old one ends first.
  StopHandAnimation();
  UIGuideHand* h = hand();
  engine::RectTransform* area = h ? h->area() : nullptr;
  engine::RectTransform* holder = hand_pos_rect();
  if (!area || !holder) return;
  LevelPlay& play = GuidePlay();
  LevelGuideBoard& board = GuideBoard();
  const LevelGuideBoard::FrontSlot target = board.GetFrontSlot(targetBox_, targetSlot_);
  // Both points a little above the shelf, where the player sees the goods.
  const glm::vec3 up(0.f, 0.5f, 0.f);
  auto local = [&](glm::vec3 world) {
    glm::vec2 out(0.f);
    ScreenToLocal(holder, glm::vec2(play.WorldToScreenPoint(world + up)), out);
    return out;
  };
  glm::vec3 goods(0.f);
  if (!board.GetGuideGoodsPoint(goods)) return;  // the hand shows where it is, without moving
  handFrom_ = local(goods);
  // Without an anchor both ends are equal and the hand stays in place.
  handTo_ = target.hasAnchor ? local(target.anchorPoint) : handFrom_;
  area->SetAnchoredPosition(handFrom_);
  handTween_ = engine::AnchorPosTo(area, handTo_, 1.f);
  // Endless one-second runs from the goods to the target; Restart jumps back to the goods rather
  // than gliding back.
  handTween_->SetEase(engine::Ease::InOutSine)->SetLoops(-1, engine::LoopType::Restart);
}

// A failed try leaves the guide open and aims the hand anew from the goods' current point.
void UIGuideEntityView::OnGuideGoodsEliminateOver(bool matched) {
  if (matched) RequestClose();
  else StartHandAnimation();
}

void UIGuideEntityView::OnClose() {
  StopHandAnimation();
  ShowHand(false);
  GuideBoard().ClearGuideGoods();
}

void GuideEntityViewController::OnParams(const Params& params) {
  if (UIGuideEntityView* v = view()) v->SetIndices(params.sourceBox, params.sourceSlot, params.targetBox, params.targetSlot);
}

void GuideEntityViewController::OnVisibleChanged(bool visible) {
  // Unregistering comes first whatever the new state, so hiding ends the subscription and showing
  // twice does not subscribe twice.
  ZEventSystem::Unregister(GameEventIds::OnGuideGoodsEliminateOver, this);
  if (!visible || !view()) return;
  engine::Ref<UIGuideEntityView> ref(view());
  GameEvents::On<GameEvents::OnGuideGoodsEliminateOver>(this, [ref](const GameEvents::OnGuideGoodsEliminateOver& e) {
    if (UIGuideEntityView* v = ref.GetAlive()) v->OnGuideGoodsEliminateOver(e.matched);
  });
}

// ---------------------------------------------------------------- time guide

void UIGuideTimeView::OnInit() {
  guide_ui_rect();
  guide_pos_rect();
  BindObject("guide_pos_rect/desc_rect");
  desc_tmpu();
}

void UIGuideTimeView::OnRefresh() { LanguageMgr::Instance().SetText(desc_tmpu(), "GuideTimeDesc"); }

void UIGuideTimeView::OnOpen() {
  closePending_ = false;
  UIGameView* hud = OpenHud();
  engine::RectTransform* block = hud ? hud->GetTimeRect() : nullptr;
  if (!block) {
    Log::Warning("UIGuideTimeView: no timer block on the HUD");
    RequestClose();
    return;
  }
  PlaceOn(guide_pos_rect(), hud->GetGuideTimePosRect(), false);
  timer_.Lift(block, guide_ui_rect(), false);
}

void UIGuideTimeView::OnTick() {
  UIGuideViewBase::OnTick();
  if (closePending_) return;
  const engine::Input& input = engine::Input::Current();
  // A press anywhere closes the guide, by mouse or by a touch that began in this frame; fingers
  // already held down do not count.
  bool down = input.GetMouseButtonDown(0);
  for (const engine::PointerState& t : input.touches())
    if (t.phase == engine::TouchPhase::Began) down = true;
  if (down) RequestClose();
}

void UIGuideTimeView::OnClose() { timer_.Restore(); }

// ---------------------------------------------------------------- prop guide

void UIGuidePropView::OnInit() {
  desc_rect();
  desc_tmpu();
  MakeHand(hand_pos_rect());
  if (engine::RectTransform* r = hand_pos_rect()) BindClick(r->gameObject(), this, &UIGuidePropView::OnHandTap);
}

void UIGuidePropView::OnRefresh() {
  static const char* const kKeys[] = {"GuideProp1Desc", "GuideProp2Desc", "GuideProp3Desc", "GuideProp4Desc"};
  // Prop1 to Prop4 have to be consecutive enum values: Prop3 gives 2 and so GuideProp3Desc.
  // Another item clears the text rather than leaving the last one.
  const int i = static_cast<int>(item) - static_cast<int>(ItemId::Prop1);
  engine::RichText* t = desc_tmpu();
  if (i >= 0 && i < 4) LanguageMgr::Instance().SetText(t, kKeys[i]);
  else if (t) t->SetText("");
}

void UIGuidePropView::OnOpen() {
  closePending_ = false;
  GuidePlay().SetPaused(true);
  // Remembers that this view holds the pause, so OnClose lifts it just once. Set before the checks
  // below, so a close after the early exit lifts it too.
  pauseHeld_ = true;
  UIGameView* hud = OpenHud();
  UICommonGamePropNode* node = hud ? hud->GetPropNode(item) : nullptr;
  engine::RectTransform* buttonRect = node ? RectOf(node->gameObject()) : nullptr;
  engine::RectTransform* holder = hand_pos_rect();
  if (!buttonRect || !holder) {
    // Nothing can be lifted, so nothing could ever be tapped: the level would stay paused.
    Log::WarningFormat("UIGuidePropView: no HUD button for {0}; the guide closes", engine::Args{static_cast<int>(item)});
    RequestClose();
    return;
  }
  node_ = engine::Ref<UICommonGamePropNode>(node);
  // Position and size come first: the holder has to cover the button before Lift, as moving it
  // afterwards would carry the button along.
  PlaceOn(holder, buttonRect, true);
  if (engine::RectTransform* desc = desc_rect()) {
    const float W = rect() ? rect()->size().x : 1080.f;
    const float w = desc->size().x;
    const glm::vec2 b = holder->anchoredPosition();
    // Keeps the text 50 units off both edges. With W 1080 and w 600 the range is -190 to 190, so a
    // button at x -400 puts the text at -190 and its left edge at -490, given a centred pivot.
    const float lo = 50.f - W / 2.f + w / 2.f, hi = W / 2.f - 50.f - w / 2.f;
    // For w 1000 the range turns over (10 to -10); std::clamp needs lo <= hi, so the text is
    // centred instead.
    const float x = lo <= hi ? std::clamp(b.x, lo, hi) : 0.f;
    // With a centred pivot the text's lower edge ends 120 above the holder's position: y -700 and
    // height 200 give -480, with the edge at -580.
    desc->SetAnchoredPosition({x, b.y + 120.f + desc->size().y / 2.f});
  }
  button_.Lift(buttonRect, holder, true);
  // The tap goes to the holder, which closes first and then runs the button's own tap.
  if (engine::UIImage* img = node->GetImage()) {
    buttonRaycast_ = img->raycastTarget;
    img->raycastTarget = false;
  }
  ShowHand(true);
}

void UIGuidePropView::OnHandTap() {
  UICommonGamePropNode* node = node_.GetAlive();
  // After the first tap OnClose has emptied node_, so further taps before the view closes end
  // here.
  if (!node || !button_.lifted()) return;
  // Copied, so the call at the end does not depend on what OnClose or the tap itself does to the
  // listener.
  std::function<void()> tap = ZEventListener::Get(node->gameObject())->OnClick;
  // The level runs again and the button is back on the HUD before its tap is handled.
  OnClose();
  RequestClose();
  if (tap) tap();
}

// Can run twice, from OnHandTap and again for the requested close. pauseHeld_, the emptied node_
// and the empty lift make the second run leave pause and button alone.
void UIGuidePropView::OnClose() {
  if (pauseHeld_) GuidePlay().SetPaused(false);
  pauseHeld_ = false;
  if (UICommonGamePropNode* node = node_.GetAlive())
    if (engine::UIImage* img = node->GetImage()) img->raycastTarget = buttonRaycast_;
  button_.Restore();
  node_.Reset();
  ShowHand(false);
}

void GuidePropViewController::OnParams(const Params& params) {
  if (UIGuidePropView* v = view()) v->item = params.item;
}

// ---------------------------------------------------------------- pre-prop guide

void UIGuidePrePropView::OnInit() {
  desc_rect();
  desc_tmpu();
  continue_tmpu();
  engine::Ref<UIGuidePrePropView> self(this);
  // Tapping the background finishes the guide silently, while the continue button and the hand
  // play the click sound.
  if (engine::GameObject* bg = bg_close_go())
    ZEventListener::Get(bg)->OnClick = [self] {
      if (auto* v = self.GetAlive()) v->Finish(false);
    };
  auto withFeedback = [self] {
    if (auto* v = self.GetAlive()) v->Finish(true);
  };
  if (engine::GameObject* c = continue_btn()) ZEventListener::Get(c)->OnClick = withFeedback;
  MakeHand(hand_pos_rect());
  if (engine::RectTransform* r = hand_pos_rect()) ZEventListener::Get(r->gameObject())->OnClick = withFeedback;
}

void UIGuidePrePropView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(continue_tmpu(), "ContinueButton");
  static const char* const kKeys[] = {"GuidePreProp1Desc", "GuidePreProp2Desc", "GuidePreProp3Desc"};
  const int i = static_cast<int>(item) - static_cast<int>(ItemId::PreProp1);
  if (i >= 0 && i < 3) lang.SetText(desc_tmpu(), kKeys[i]);
}

void UIGuidePrePropView::OnOpen() {
  closePending_ = false;
  finished_ = false;
  ShowHand(true);
  UICommonPrePropNode* node = nullptr;
  if (UIMgr::HasInstance()) {
    ViewControllerBase* c = UIMgr::Instance().GetController(ViewIds::Level);
    auto* level = c && c->IsOpen ? dynamic_cast<UILevelView*>(c->GetView()) : nullptr;
    if (level) node = level->FindPrePropButton(item);
  }
  engine::RectTransform* buttonRect = node ? RectOf(node->gameObject()) : nullptr;
  engine::RectTransform* holder = hand_pos_rect();
  if (!buttonRect || !holder) {
    // No close request here, unlike the prop guide: the background and the continue button can
    // still end this one.
    Log::WarningFormat("UIGuidePrePropView: no pre-prop button for {0}", engine::Args{static_cast<int>(item)});
    return;
  }
  node_ = engine::Ref<UICommonPrePropNode>(node);
  node->SetSelected(true);
  PlaceOn(holder, buttonRect, true);
  if (engine::RectTransform* desc = desc_rect()) {
    const glm::vec2 h = holder->anchoredPosition();
    // Sits under the holder with a gap of 50: holder y -100 and height 160 with text height 200
    // give -330, so with centred pivots the text's upper edge is at -230 and the holder's lower
    // edge at -180.
    desc->SetAnchoredPosition({0.f, h.y - holder->size().y / 2.f - 50.f - desc->size().y / 2.f});
  }
  button_.Lift(buttonRect, holder, true);
  // The lifted button no longer takes the tap, so it reaches the holder, whose click calls Finish.
  SetRaycast(node->gameObject(), false);
}

void UIGuidePrePropView::Finish(bool clickFeedback) {
  // The view stays until the manager closes it; without this flag a second tap in between would
  // send OnEnterGame again.
  if (finished_) return;
  finished_ = true;
  if (clickFeedback) GameUtil::PlayButtonClick();
  RequestClose();
  GameEvents::Send(GameEvents::OnEnterGame{item});
}

void UIGuidePrePropView::OnClose() {
  if (UICommonPrePropNode* node = node_.GetAlive()) SetRaycast(node->gameObject(), true);
  button_.Restore();
  node_.Reset();
  ShowHand(false);
}

void GuidePrePropViewController::OnParams(const Params& params) {
  if (UIGuidePrePropView* v = view()) v->item = params.item;
}

// ---------------------------------------------------------------- registration

std::vector<std::pair<ViewId, std::vector<const char*>>> GuideViewPaths() {
  using E = UIGuideEntityViewBinder;
  using T = UIGuideTimeViewBinder;
  using P = UIGuidePropViewBinder;
  using Q = UIGuidePrePropViewBinder;
  // The literal for the time guide has to match the path that UIGuideTimeView::OnInit binds.
  return {
      {ViewIds::GuideEntity, {E::kDesc, E::kDescText, E::kHandPos}},
      {ViewIds::GuideTime, {T::kHolder, T::kPos, "guide_pos_rect/desc_rect", T::kDescText}},
      {ViewIds::GuideProp, {P::kDesc, P::kDescText, P::kHandPos}},
      {ViewIds::GuidePreProp, {Q::kBg, Q::kDesc, Q::kDescText, Q::kContinue, Q::kContinueText, Q::kHandPos}},
  };
}

void RegisterGuideViews(ComponentRegistry& registry) {
  if (!registry.Has("UIGuideHand")) registry.Register<UIGuideHand>("UIGuideHand");
  if (!registry.Has("UIGuideEntityView")) registry.Register<UIGuideEntityView>("UIGuideEntityView");
  if (!registry.Has("UIGuideTimeView")) registry.Register<UIGuideTimeView>("UIGuideTimeView");
  if (!registry.Has("UIGuidePropView")) registry.Register<UIGuidePropView>("UIGuidePropView");
  if (!registry.Has("UIGuidePrePropView")) registry.Register<UIGuidePrePropView>("UIGuidePrePropView");
  ViewRegistry::Register<GuideEntityViewController>(ViewIds::GuideEntity);
  ViewRegistry::Register<GuideTimeViewController>(ViewIds::GuideTime);
  ViewRegistry::Register<GuidePropViewController>(ViewIds::GuideProp);
  ViewRegistry::Register<GuidePrePropViewController>(ViewIds::GuidePreProp);
}

// The base class finds the controller and closes the view by this id, so it has to be the one the
// controller is registered under.
ViewId UIGuideEntityView::Id() const { return ViewIds::GuideEntity; }

ViewId UIGuideTimeView::Id() const { return ViewIds::GuideTime; }

ViewId UIGuidePropView::Id() const { return ViewIds::GuideProp; }

ViewId UIGuidePrePropView::Id() const { return ViewIds::GuidePreProp; }
