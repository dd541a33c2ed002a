/*
 * Shows a row of pages, each as wide as the host canvas, and brings one at a time into view by
 * drag or timer, with dots marking which. Init comes first, SetNodes then fills the list, and Tick
 * has to be called regularly to drive the timer and follow canvas resizes. A drag shifts the pages
 * together; its release, like a timed Step, goes through SnapTo, which changes current_ and slides
 * the pages to their resting places. dragging_ and snapping_ exclude each other: neither a drag
 * nor a snap starts while the other runs.
 */
#include "src/ui/widgets/UIHorizonScrollWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/UISystem.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_HORIZON_SCROLL_SELECT_NODE.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/ui/widgets/WidgetUtil.h"

// ---- dot ----

void UIHorizonScrollSelectNode::SetSelected(bool selected) {
  // Without a sprite for the state, a tint tells the selected dot from the others.
  selected_ = selected;
  engine::UIImage* img = dot_img();
  if (!img) return;
  const std::shared_ptr<engine::Sprite>& sprite = selected ? SelectSp : NormalSp;
  if (sprite) {
    img->SetSprite(sprite);
  } else {
    img->SetColor(selected ? engine::Color(1.f, 0.62f, 0.18f, 1.f) : engine::Color(0.75f, 0.75f, 0.78f, 1.f));
  }
}

// ---- widget ----

void UIHorizonScrollWidget::Init(engine::Canvas* hostCanvas) {
  Bind();
  hostCanvas_ = hostCanvas ? hostCanvas->ref<engine::Canvas>() : engine::Ref<engine::Canvas>();
  MeasurePage();
  raycast_ = engine::Ref<engine::CanvasGroup>(UIUtil::GetOrAddComponent<engine::CanvasGroup>(gameObject()));
  dotTemplate_ =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_HORIZON_SCROLL_SELECT_NODE) : nullptr;
  if (!dotTemplate_) Log::Error("UIHorizonScrollWidget: no dot template UI_HORIZON_SCROLL_SELECT_NODE");
  dotSize_ = WidgetUtil::TemplateSize(dotTemplate_.get());
  if (engine::RectTransform* dots = select_rect()) dots->SetSizeDelta({pageWidth_, dotSize_.y});
}

// Nodes and event listeners keep these handlers, possibly longer than the widget lives; the handle
// turns a late call into nothing.
IHorizonScrollNode::DragHandler UIHorizonScrollWidget::Handler(void (UIHorizonScrollWidget::*method)(engine::PointerEventData&)) {
  engine::Ref<UIHorizonScrollWidget> self(this);
  return [self, method](engine::PointerEventData& e) {
    if (UIHorizonScrollWidget* w = self.GetAlive()) (w->*method)(e);
  };
}

IHorizonScrollNode* UIHorizonScrollWidget::NodeAt(int i) const { return i >= 0 && i < NodeCount() ? Live(nodes_[i]) : nullptr; }

// Compares pointers without touching the node, so it also finds an entry whose object is already
// destroyed.
int UIHorizonScrollWidget::IndexOf(IHorizonScrollNode* node) const {
  for (int i = NodeCount() - 1; i >= 0; --i)
    if (nodes_[i].node == node) return i;
  return -1;
}

bool UIHorizonScrollWidget::MeasurePage() {
  engine::Canvas* canvas = hostCanvas_.GetAlive();
  engine::RectTransform* canvasRect = canvas ? canvas->rectTransform() : nullptr;
  const float width = canvasRect ? canvasRect->size().x : 0.f;
  // A canvas not laid out yet has no width; the last known one is then kept. True is returned just
  // for a real change, which tells Tick to lay out again.
  if (width <= 0.f || width == pageWidth_) return false;
  pageWidth_ = width;
  return true;
}

void UIHorizonScrollWidget::SetNodes(const std::vector<IHorizonScrollNode*>* nodes) {
  // A host view's canvas may be laid out only after the widget was made: the page is as wide as
  // the canvas is now, and Tick follows a later change.
  MeasurePage();
  current_ = 0;
  nextAdvance_ = engine::Time::time() + AdvancePeriod;
  // The old pages are destroyed with their objects, so each call needs newly made pages.
  for (Entry& e : nodes_)
    if (engine::GameObject* go = e.root.GetAlive()) engine::GameObject::Destroy(go);
  nodes_.clear();
  if (nodes)
    for (IHorizonScrollNode* n : *nodes) AddNode(n);
  LayoutPages();
  PositionPages();
  LayoutDots();
}

void UIHorizonScrollWidget::AddNode(IHorizonScrollNode* node) {
  // A node already listed is refused, which keeps IndexOf unambiguous and stops one page from
  // filling two places.
  if (!node || IndexOf(node) >= 0) return;
  engine::RectTransform* root = node->GetRect();
  if (!root) return;
  nodes_.push_back({node, root->gameObject()->ref()});
  node->Setup(this, Handler(&UIHorizonScrollWidget::OnStartDrag), Handler(&UIHorizonScrollWidget::OnDrag),
              Handler(&UIHorizonScrollWidget::OnStopDrag));
  if (engine::RectTransform* pages = show_rect()) root->SetParent(pages, false);
  // The page root gets the same three handlers that Setup gave the node, so a drag starting on the
  // root itself moves the pages too.
  ZEventListener* l = ZEventListener::Get(root->gameObject(), false);
  l->OnStartDrag = Handler(&UIHorizonScrollWidget::OnStartDrag);
  l->OnDraging = Handler(&UIHorizonScrollWidget::OnDrag);
  l->OnStopDrag = Handler(&UIHorizonScrollWidget::OnStopDrag);
}

void UIHorizonScrollWidget::Localize() {
  for (int i = 0; i < NodeCount(); ++i)
    if (IHorizonScrollNode* n = NodeAt(i)) n->Localize();
}

void UIHorizonScrollWidget::Tick() {
  // Laying out during a drag or snap would make the pages jump. MeasurePage is then not even
  // called, so pageWidth_ keeps the old value and the change is still noticed once the widget is
  // idle.
  if (!dragging_ && !snapping_ && MeasurePage()) {
    LayoutPages();
    PositionPages();
    LayoutDots();
  }
  const float now = engine::Time::time();
  if (now < nextAdvance_) return;
  // A finger resting on a page keeps it: were the page to slide away under it, the tap would be
  // lost. Like an advance during a drag, this one is dropped and the period starts again.
  if (!PressHeld()) Step(true);
  nextAdvance_ = now + AdvancePeriod;
}

bool UIHorizonScrollWidget::PressHeld() const {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  engine::UISystem* ui = engine ? engine->FindService<engine::UISystem>() : nullptr;
  if (!ui) return false;
  const engine::EventSystem& events = ui->eventSystem();
  const engine::Transform* self = &gameObject()->transform();
  // A pointer counts when the object it pressed lies in this widget's hierarchy; presses elsewhere
  // on the screen do not hold the page.
  auto pressesHere = [&](int pointerId) {
    const engine::GameObject* pressed = events.pressedObject(pointerId).Get();
    return pressed && pressed->transform().IsChildOf(self);
  };
  if (pressesHere(-1)) return true;  // the mouse
  if (const engine::Input* input = engine->FindService<engine::Input>())
    for (const engine::PointerState& touch : input->touches())
      if (pressesHere(touch.id)) return true;
  return false;
}

void UIHorizonScrollWidget::Close() {
  // Ends a running slide first, so input is enabled again before the nodes close.
  StopSnap();
  for (int i = 0; i < NodeCount(); ++i)
    if (IHorizonScrollNode* n = NodeAt(i)) n->Close();
}

void UIHorizonScrollWidget::NotifyPaySuccess(int iapProductId, int seller) {
  // A node may remove itself or move to the end from inside its handler: the length is re-read.
  for (int i = 0; i < NodeCount(); ++i)
    if (IHorizonScrollNode* n = NodeAt(i)) n->OnPaySuccess(iapProductId, seller);
}

void UIHorizonScrollWidget::NotifyVideoAdOver(const std::string& placement) {
  for (int i = 0; i < NodeCount(); ++i)
    if (IHorizonScrollNode* n = NodeAt(i)) n->OnVideoAdOver(placement);
}

void UIHorizonScrollWidget::RemoveNode(IHorizonScrollNode* node) {
  if (!node) return;
  const int i = IndexOf(node);
  if (i >= 0) {
    if (engine::GameObject* go = nodes_[i].root.GetAlive()) engine::GameObject::Destroy(go);
    nodes_.erase(nodes_.begin() + i);
    // Keeps the index in range when the last page goes: with three pages and current_ 2, min(2, 1)
    // gives 1. An emptied list gives -1, which matches no dot; SetNodes starts again from 0.
    current_ = std::min(current_, NodeCount() - 1);
    PositionPages();
    LayoutDots();
  }
  if (nodes_.empty()) GameEvents::Send(GameEvents::OnHorizonScrollEmpty{this});
}

void UIHorizonScrollWidget::MoveNodeToEnd(IHorizonScrollNode* node) {
  const int i = IndexOf(node);
  if (i < 0) return;
  // A copy, because erase would leave a reference pointing at another entry. current_ stays as it
  // is, so moving the current page A of A, B, C gives B, C, A and shows B.
  Entry e = nodes_[i];
  nodes_.erase(nodes_.begin() + i);
  nodes_.push_back(e);
  PositionPages();
  LayoutDots();
}

void UIHorizonScrollWidget::LayoutPages() {
  float h = 0.f;
  // The tallest page sets the height. Pages of 300 and 360 with dots 20 high put the dots at -360
  // and make the widget 380 high.
  for (int i = 0; i < NodeCount(); ++i)
    if (IHorizonScrollNode* n = NodeAt(i))
      if (engine::RectTransform* r = n->GetRect()) h = std::max(h, r->size().y);
  if (engine::RectTransform* pages = show_rect()) {
    pages->SetAnchoredPosition({0.f, 0.f});
    pages->SetSizeDelta({pageWidth_, h});
  }
  if (engine::RectTransform* dots = select_rect()) dots->SetAnchoredPosition({0.f, -h});
  if (engine::RectTransform* own = rect()) own->SetSizeDelta({pageWidth_, h + dotSize_.y});
}

void UIHorizonScrollWidget::PositionPages() { OffsetPages(0.f); }

void UIHorizonScrollWidget::OffsetPages(float dx) {
  // Offsets count from the resting positions, not from where the pages are now, so repeated drag
  // events do not add up.
  for (int i = 0; i < NodeCount(); ++i)
    if (IHorizonScrollNode* n = NodeAt(i))
      if (engine::RectTransform* r = n->GetRect()) r->SetAnchoredPosition(GetPagePosition(i) + glm::vec2(dx, 0.f));
}

void UIHorizonScrollWidget::LayoutDots() {
  const int n = NodeCount();
  engine::RectTransform* area = select_rect();
  // Dots are only ever added; spare ones are hidden below and reused when the list grows. A
  // template without the dot component ends the loop, which could otherwise never finish.
  while (static_cast<int>(dots_.size()) < n && dotTemplate_ && area) {
    engine::GameObject* go = dotTemplate_->Instantiate(area->gameObject());
    auto* dot = go ? go->GetComponent<UIHorizonScrollSelectNode>() : nullptr;
    if (!dot) {
      if (go) engine::GameObject::Destroy(go);
      break;
    }
    dot->Bind();
    dots_.emplace_back(dot);
  }
  const float w = dotSize_.x;
  for (int i = 0; i < static_cast<int>(dots_.size()); ++i) {
    UIHorizonScrollSelectNode* d = dots_[i].GetAlive();
    if (!d) continue;
    if (i < n) {
      // Centres the row: three dots 20 wide land at -20, 0 and 20.
      d->rect()->SetAnchoredPosition({w * i + w * 0.5f - w * n * 0.5f, 0.f});
      d->gameObject()->SetActive(true);
    } else {
      d->gameObject()->SetActive(false);
    }
  }
  if (area) area->gameObject()->SetActive(n > 1);
  RefreshDots();
}

void UIHorizonScrollWidget::RefreshDots() {
  for (int i = 0; i < static_cast<int>(dots_.size()); ++i)
    if (UIHorizonScrollSelectNode* d = dots_[i].GetAlive()) d->SetSelected(i == current_);
}

glm::vec2 UIHorizonScrollWidget::ToCanvasUnits(glm::vec2 screen) const {
  // Pointer positions are window pixels; the pages are laid out in the canvas's units.
  const engine::Canvas* canvas = hostCanvas_.GetAlive();
  // At a scale factor of 2, a pointer 300 pixels across is at 150 canvas units. Without a canvas,
  // pixels are used unchanged.
  const float scale = canvas ? canvas->scaleFactor() : 1.f;
  return scale > 0.f ? screen / scale : screen;
}

void UIHorizonScrollWidget::OnStartDrag(engine::PointerEventData& e) {
  // With dragging_ left false, the later move and release events of this gesture are ignored as
  // well.
  if (snapping_) return;
  dragging_ = true;
  dragStart_ = ToCanvasUnits(e.position);
  dragStartTime_ = engine::Time::time();
}

void UIHorizonScrollWidget::OnDrag(engine::PointerEventData& e) {
  if (!dragging_) return;
  OffsetPages(ToCanvasUnits(e.position).x - dragStart_.x);
}

void UIHorizonScrollWidget::OnStopDrag(engine::PointerEventData& e) {
  if (!dragging_) return;
  // Must be cleared before SnapTo, which does nothing while a drag is on.
  dragging_ = false;
  const float now = engine::Time::time();
  const float dx = ToCanvasUnits(e.position).x - dragStart_.x;
  // The lower bound keeps a release in the same frame as the press from dividing by zero.
  const float dt = std::max(now - dragStartTime_, MinDragTime);
  const float v = dx / dt;
  // A quick flick turns the page however short it is, a slow drag just past a share of the page
  // width. Moving left (dx < 0) leads to the next page.
  int direction = 0;
  if (std::fabs(v) > FlickSpeed) direction = dx < 0.f ? 1 : -1;
  else if (std::fabs(dx) > DistanceFraction * pageWidth_) direction = dx < 0.f ? 1 : -1;
  // Unlike the timer, a drag does not wrap: on the last of three pages, 2 + 1 is clamped to 2 and
  // the pages slide back. The inner max keeps the bounds in order for an empty list.
  const int target = std::clamp(current_ + direction, 0, std::max(NodeCount() - 1, 0));
  SnapTo(target);
  nextAdvance_ = now + AdvancePeriod;
}

void UIHorizonScrollWidget::SnapTo(int index) {
  if (snapping_ || dragging_) return;
  current_ = index;
  RefreshDots();
  StopSnap();
  snapping_ = true;
  SetRaycast(false);
  engine::SequencePtr seq = engine::MakeSequence();
  snap_ = seq;
  for (int i = 0; i < NodeCount(); ++i) {
    IHorizonScrollNode* n = NodeAt(i);
    engine::RectTransform* r = n ? n->GetRect() : nullptr;
    if (!r) continue;
    const glm::vec2 to = GetPagePosition(i);
    // The time follows from the distance left, so a page dragged halfway arrives sooner than one
    // with its full width to go.
    auto t = engine::AnchorPosTo(r, to, std::fabs(to.x - r->anchoredPosition().x) / SnapSpeed);
    t->SetEase(engine::Ease::InOutSine);
    seq->Insert(0.f, t);
  }
  engine::Ref<UIHorizonScrollWidget> self(this);
  // Used just for comparison, so that a late callback of an earlier sequence cannot end a newer
  // snap. An owning pointer here would make the sequence keep itself alive through its own
  // callback.
  engine::Sequence* raw = seq.get();
  seq->OnComplete([self, raw] {
    UIHorizonScrollWidget* w = self.GetAlive();
    if (w && w->snap_.get() == raw) w->OnSnapComplete();
  });
}

void UIHorizonScrollWidget::OnSnapComplete() {
  snapping_ = false;
  SetRaycast(true);
  snap_.reset();
}

void UIHorizonScrollWidget::StopSnap() {
  if (!snap_) return;
  // The local copy keeps the sequence alive through Kill, whose completion callback resets snap_.
  engine::SequencePtr s = snap_;
  s->Kill(true);
  if (snap_ == s) OnSnapComplete();  // a sequence whose pages died completes nothing
}

void UIHorizonScrollWidget::Step(bool forward) {
  const int n = NodeCount();
  if (n == 0) return;
  // Wraps at both ends: with three pages, forward from 2 gives 0 and back from 0 gives 2.
  int next = current_ + (forward ? 1 : -1);
  if (next >= n) next = 0;
  if (next < 0) next = n - 1;
  SnapTo(next);
}

void UIHorizonScrollWidget::SetRaycast(bool on) {
  if (engine::CanvasGroup* g = raycast_.GetAlive()) {
    g->blocksRaycasts = on;
    g->interactable = on;
  }
}

bool UIHorizonScrollWidget::RaycastEnabled() const {
  engine::CanvasGroup* g = raycast_.GetAlive();
  return !g || g->blocksRaycasts;
}

void UIHorizonScrollWidget::OnDestroy() {
  // Killed without completing, so the slide's end is not played out on a widget being torn down.
  if (snap_) snap_->Kill(false);
  snap_.reset();
  UIHorizonScrollWidgetBinder::OnDestroy();
}
