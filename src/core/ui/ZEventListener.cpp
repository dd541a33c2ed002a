/*
 * Turns pointer events into plain callbacks, with a timed long press on top. A press stores its
 * time and position, sets held_ and turns per-frame updates on; Update reads that state to fire
 * the long press, and the click handler reads the position to tell a tap from a drag. The release
 * clears held_ and turns updates off. Down, up and click run the listener's own callbacks first
 * and only then forward the event to other elements through PassToOthers.
 */
#include "src/core/ui/ZEventListener.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"
#include "src/core/GameContext.h"
#include "src/core/ui/UIUtil.h"

namespace {
float Now() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? static_cast<float>(e->clock().time()) : 0.f;
}
}  // namespace

ZEventListener* ZEventListener::Get(engine::GameObject* node, bool passThrough) {
  if (!node) return nullptr;
  // An existing listener is reused, and its passThrough is overwritten on each call: a later Get
  // with the default argument turns forwarding off again.
  ZEventListener* l = UIUtil::GetOrAddComponent<ZEventListener>(node);
  l->passThrough = passThrough;
  return l;
}

ZEventListener* ZEventListener::GetForComponent(engine::Component* component) {
  if (!component) return nullptr;
  return Get(component->gameObject(), false);
}

void ZEventListener::OnPointerDown(engine::PointerEventData& e) {
  Run(engine::EventKind::PointerDown, e);
  if (OnMouseDown) OnMouseDown();
  pressTime = Now();
  pressPosition = e.position;
  held_ = true;
  SetWantsUpdate(true);
  if (passThrough) PassToOthers(e, engine::EventKind::PointerDown);
}

void ZEventListener::OnPointerUp(engine::PointerEventData& e) {
  Run(engine::EventKind::PointerUp, e);
  held_ = false;
  SetWantsUpdate(false);
  if (passThrough) PassToOthers(e, engine::EventKind::PointerUp);
}

void ZEventListener::OnPointerClick(engine::PointerEventData& e) {
  Run(engine::EventKind::PointerClick, e);
  // The distance must exceed 10: with all three drag callbacks set, a press at (100, 100) released
  // at (108, 106) is exactly 10 away and still clicks, while (109, 106) is about 10.8 away and
  // does not. Without the full set, distance is ignored.
  bool dragRule = AllDragHandlersSet() && glm::distance(e.position, pressPosition) > 10.f;
  if (OnClick && !dragRule) {
    auto cb = OnClick;  // the handler may replace itself
    cb();
  }
  if (passThrough) PassToOthers(e, engine::EventKind::PointerClick);
}

void ZEventListener::OnBeginDrag(engine::PointerEventData& e) {
  // Moves the reference point, so the click test measures from where the drag began and no longer
  // from the press.
  pressPosition = e.position;
  // Runs a copy, so a callback that reassigns OnStartDrag does not destroy the function object
  // being executed.
  if (OnStartDrag) { auto cb = OnStartDrag; cb(e); }
}

void ZEventListener::OnDrag(engine::PointerEventData& e) {
  if (OnDraging) { auto cb = OnDraging; cb(e); }
}

void ZEventListener::OnEndDrag(engine::PointerEventData& e) {
  if (OnStopDrag) { auto cb = OnStopDrag; cb(e); }
}

void ZEventListener::OnPointerEnter(engine::PointerEventData& e) {
  Run(engine::EventKind::PointerEnter, e);
  if (OnPointerIn) { auto cb = OnPointerIn; cb(e); }
}

void ZEventListener::OnPointerExit(engine::PointerEventData& e) {
  Run(engine::EventKind::PointerExit, e);
  if (OnPointerOut) { auto cb = OnPointerOut; cb(e); }
}

void ZEventListener::PassToOthers(engine::PointerEventData& e, engine::EventKind kind) {
  // A pass-through listener beneath must not hand the same event back (no forwarding inside
  // forwarding). The mark is the current context's, set for the length of one forwarding.
  struct Forwarding {
    bool on = false;
  };
  Forwarding& mark = GameContext::Current().Get<Forwarding>();
  engine::Engine* eng = engine::Engine::CurrentOrNull();
  if (!eng || mark.on) return;
  // Clears the mark on every way out, including the early return for no hits and an exception from
  // a handler; a mark left on would block all later forwarding in this context.
  struct Guard {
    Forwarding& mark;
    explicit Guard(Forwarding& m) : mark(m) { mark.on = true; }
    ~Guard() { mark.on = false; }
  } guard(mark);
  std::vector<engine::RaycastResult> hits;
  eng->Service<engine::UISystem>().eventSystem().RaycastAll(e, hits);
  if (hits.empty()) return;
  // The event's current target may differ from this listener's node, for instance a child of it,
  // so both are skipped below.
  engine::GameObject* self = e.pointerCurrentRaycast.gameObject.Get();
  for (auto& h : hits) {
    engine::GameObject* go = h.gameObject.Get();
    if (!go || go == self || go == gameObject()) continue;
    engine::ExecuteEvents::Execute(go, e, kind);
  }
}

void ZEventListener::Update() {
  if (!held_) {
    SetWantsUpdate(false);
    return;
  }
  if (!OnLongPress || pressTime < 0.f) return;
  float now = Now();
  // Repeats while held: for a press at 5.0 the first call comes on the first update at or after
  // 6.0, and further ones follow more than 0.1 apart.
  if (now - pressTime >= 1.f && now - lastLongPressTime > 0.1f) {
    lastLongPressTime = now;
    auto cb = OnLongPress;
    cb();
  }
}
