/*
 * Turns pointer states into events on interface objects. For each pointer, Process calls
 * ProcessPointer, which raycasts the draw list, keeps the front hit, and then runs press, release,
 * hover and drag handling in that order. The state between steps lives in one PointerEventData per
 * pointer id, and the same object is passed to the handlers, so they see and can change it.
 * Handlers may destroy objects, which is why targets are stored as Refs and fetched again between
 * deliveries.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <array>

#include "engine/core/Engine.h"
#include "engine/core/InlineList.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace ExecuteEvents {
namespace {

// The dynamic_cast goes sideways from Component to the handler interface, so a component opts in
// just by inheriting it. The result tells whether a handler existed when the snapshot was taken,
// even if an earlier handler disabled it before its turn.
template <class I, class F>
bool Deliver(GameObject* go, F&& call) {
  if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return false;
  // Snapshot: handlers may add or destroy components while we deliver (a drag delivers every
  // frame, so an object's few handlers stay off the heap).
  InlineList<Ref<Component>, 8> targets;
  for (auto& c : go->components())
    if (c && !c->IsDestroyed() && dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) targets.push_back(c->ref());
  for (size_t i = 0; i < targets.size(); ++i) {
    Component* c = targets[i].Get();
    // Checked again because a handler called earlier in this loop may have destroyed or disabled
    // this component.
    if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    call(*dynamic_cast<I*>(c));
  }
  return !targets.empty();
}

template <class I>
bool Has(GameObject* go) {
  if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return false;
  for (auto& c : go->components())
    if (c && !c->IsDestroyed() && dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

bool CanHandle(GameObject* go, EventKind kind) {
  switch (kind) {
    case EventKind::PointerEnter: return Has<IPointerEnterHandler>(go);
    case EventKind::PointerExit: return Has<IPointerExitHandler>(go);
    case EventKind::PointerDown: return Has<IPointerDownHandler>(go);
    case EventKind::PointerUp: return Has<IPointerUpHandler>(go);
    case EventKind::PointerClick: return Has<IPointerClickHandler>(go);
    case EventKind::InitializePotentialDrag: return Has<IInitializePotentialDragHandler>(go);
    case EventKind::BeginDrag: return Has<IBeginDragHandler>(go);
    case EventKind::Drag: return Has<IDragHandler>(go);
    case EventKind::EndDrag: return Has<IEndDragHandler>(go);
    case EventKind::Drop: return Has<IDropHandler>(go);
    case EventKind::Scroll: return Has<IScrollHandler>(go);
  }
  return false;
}

bool Execute(GameObject* go, PointerEventData& d, EventKind kind) {
  switch (kind) {
    case EventKind::PointerEnter: return Deliver<IPointerEnterHandler>(go, [&](auto& h) { h.OnPointerEnter(d); });
    case EventKind::PointerExit: return Deliver<IPointerExitHandler>(go, [&](auto& h) { h.OnPointerExit(d); });
    case EventKind::PointerDown: return Deliver<IPointerDownHandler>(go, [&](auto& h) { h.OnPointerDown(d); });
    case EventKind::PointerUp: return Deliver<IPointerUpHandler>(go, [&](auto& h) { h.OnPointerUp(d); });
    case EventKind::PointerClick: return Deliver<IPointerClickHandler>(go, [&](auto& h) { h.OnPointerClick(d); });
    case EventKind::InitializePotentialDrag:
      return Deliver<IInitializePotentialDragHandler>(go, [&](auto& h) { h.OnInitializePotentialDrag(d); });
    case EventKind::BeginDrag: return Deliver<IBeginDragHandler>(go, [&](auto& h) { h.OnBeginDrag(d); });
    case EventKind::Drag: return Deliver<IDragHandler>(go, [&](auto& h) { h.OnDrag(d); });
    case EventKind::EndDrag: return Deliver<IEndDragHandler>(go, [&](auto& h) { h.OnEndDrag(d); });
    case EventKind::Drop: return Deliver<IDropHandler>(go, [&](auto& h) { h.OnDrop(d); });
    case EventKind::Scroll: return Deliver<IScrollHandler>(go, [&](auto& h) { h.OnScroll(d); });
  }
  return false;
}

// An inactive object or one whose handlers are all disabled does not count, so the search moves on
// to its parent.
GameObject* GetEventHandler(GameObject* go, EventKind kind) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (CanHandle(t->gameObject(), kind)) return t->gameObject();
  return nullptr;
}

// The event stops at the object found; parents above it with the same kind of handler are not
// called.
GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& d, EventKind kind) {
  GameObject* h = GetEventHandler(go, kind);
  if (h) Execute(h, d, kind);
  return h;
}

}  // namespace ExecuteEvents

EventSystem::EventSystem(UISystem& ui) : ui_(ui) {}

EventSystem& EventSystem::Current() { return UISystem::Current().eventSystem(); }

void EventSystem::RaycastAll(glm::vec2 p, std::vector<RaycastResult>& out) {
  out.clear();
  const auto& list = ui_.drawList();
  // Later entries in the draw list lie in front, so walking it backwards gives hits front to back.
  // The test i-- > 0 lets the unsigned index reach 0 and stop without wrapping.
  for (size_t i = list.size(); i-- > 0;) {
    const DrawEntry& e = list[i];
    if (!e.raycastable || !e.graphic || e.graphic->IsDestroyed() || !e.graphic->raycastTarget) continue;
    // The clip holds min x, min y, max x, max y, and a point exactly on its edge still counts as
    // inside.
    if (e.clipped && (p.x < e.clip.x || p.y < e.clip.y || p.x > e.clip.z || p.y > e.clip.w)) continue;
    if (!e.graphic->Raycast(p)) continue;
    RaycastResult r;
    r.gameObject = e.graphic->gameObject()->ref();
    r.graphic = Ref<Graphic>(e.graphic);
    r.screenPosition = p;
    r.sortKey = static_cast<int>(i);
    out.push_back(r);
  }
}

bool EventSystem::IsPointOverUI(glm::vec2 p) {
  std::vector<RaycastResult> hits;
  RaycastAll(p, hits);
  return !hits.empty();
}

// Reads the hover state left by the pointer's last step and does no raycast; an id with no entry
// gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && static_cast<bool>(it->second.pointerEnter);
}

Ref<GameObject> EventSystem::pressedObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? Ref<GameObject>() : it->second.pointerPress;
}

void EventSystem::SetSelectedGameObject(GameObject* go) { currentSelectedGameObject = go ? go->ref() : Ref<GameObject>(); }

PointerEventData& EventSystem::DataFor(int id) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) {
    PointerEventData d;
    d.pointerId = id;
    // References to std::map elements survive other insertions, so a caller can keep this one
    // until its own entry is erased.
    it = pointers_.emplace(id, std::move(d)).first;
  }
  return it->second;
}

// Moves the hover from the old object to the new one, including their parents. Going from
// List/RowA/Icon to List/RowB/Icon sends exit to the first Icon and RowA, then enter to the second
// Icon and RowB; List contains both and gets neither. Moving from a parent to its child sends only
// the child's enter.
void EventSystem::HandleEnterExit(PointerEventData& d, GameObject* newEnter) {
  GameObject* old = d.pointerEnter.Get();
  // Also taken when the previously entered object has been destroyed: its surviving parents get
  // their exit from the hovered list, and the new chain is then entered in full.
  if (!newEnter || !old) {
    // Leave everything hovered.
    auto hovered = d.hovered;
    // Iterates over a copy, since the handlers receive d and may alter its hovered list.
    for (auto it = hovered.rbegin(); it != hovered.rend(); ++it)
      if (GameObject* g = it->Get()) ExecuteEvents::Execute(g, d, EventKind::PointerExit);
    d.hovered.clear();
    d.pointerEnter = Ref<GameObject>();
    if (!newEnter) return;
    old = nullptr;
  }
  if (old == newEnter) return;
  // Common ancestor of the old and the new object.
  Transform* common = nullptr;
  if (old) {
    // Starting at the old object and going up makes the first match the nearest shared ancestor.
    // Without one, common stays null and both chains run to their roots.
    for (Transform* t = &old->transform(); t && !common; t = t->parent())
      for (Transform* u = &newEnter->transform(); u; u = u->parent())
        if (t == u) { common = t; break; }
    for (Transform* t = &old->transform(); t && t != common; t = t->parent()) {
      ExecuteEvents::Execute(t->gameObject(), d, EventKind::PointerExit);
      Ref<GameObject> r = t->gameObject()->ref();
      d.hovered.erase(std::remove(d.hovered.begin(), d.hovered.end(), r), d.hovered.end());
    }
  }
  d.pointerEnter = newEnter->ref();
  // The chain is taken before the first handler runs (a handler may move objects); it sits on the
  // stack unless it is deeper than any interface tree, so a move over the rows allocates nothing.
  constexpr size_t kStackDepth = 48;
  std::array<GameObject*, kStackDepth> near{};
  std::vector<GameObject*> far;
  size_t count = 0;
  // count goes on past the array's size: a chain 50 deep puts 48 objects in near and 2 in far, and
  // the loop below picks the right one by index.
  for (Transform* t = &newEnter->transform(); t && t != common; t = t->parent(), ++count) {
    if (count < kStackDepth) near[count] = t->gameObject();
    else far.push_back(t->gameObject());
  }
  for (size_t i = 0; i < count; ++i) {
    GameObject* g = i < kStackDepth ? near[i] : far[i - kStackDepth];
    ExecuteEvents::Execute(g, d, EventKind::PointerEnter);
    d.hovered.push_back(g->ref());
  }
}

// Starts a press on the current raycast hit. Press, click and drag targets are looked up
// separately, so they may be different objects: a button in a scrolling list can take the press
// and click while the list takes the drag.
void EventSystem::Press(PointerEventData& d) {
  d.eligibleForClick = true;
  // A zero delta also makes DragStep return at once in this step, so a drag starts on a later
  // movement at the earliest.
  d.delta = {0, 0};
  d.dragging = false;
  // Reset before InitializePotentialDrag is delivered below, so a handler of that event can set it
  // to false and have the drag begin on the first movement.
  d.useDragThreshold = true;
  d.used = false;
  d.pressPosition = d.position;
  d.isPressed = true;
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  GameObject* cur = d.pointerCurrentRaycast.gameObject.Get();
  // Hover is brought up to date first, so an object gets its enter before its pointer down.
  HandleEnterExit(d, cur);
  GameObject* pressed = ExecuteEvents::ExecuteHierarchy(cur, d, EventKind::PointerDown);
  // An object with a click handler but no down handler still becomes the pressed object, and so
  // gets selected.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler(cur, EventKind::PointerClick);
  d.pointerPress = pressed ? pressed->ref() : Ref<GameObject>();
  d.rawPointerPress = cur ? cur->ref() : Ref<GameObject>();
  GameObject* click = ExecuteEvents::GetEventHandler(cur, EventKind::PointerClick);
  d.pointerClick = click ? click->ref() : Ref<GameObject>();
  d.clickCount = 1;
  GameObject* drag = ExecuteEvents::GetEventHandler(cur, EventKind::Drag);
  d.pointerDrag = drag ? drag->ref() : Ref<GameObject>();
  if (drag) ExecuteEvents::Execute(drag, d, EventKind::InitializePotentialDrag);
  // Pressing where nothing handles down or click passes null and clears the selection.
  SetSelectedGameObject(pressed);
}

// Delivers up, click, drop and end drag in that order. The press and drag fields are cleared last,
// so a drop handler can still read pointerDrag to learn what was dropped.
void EventSystem::Release(PointerEventData& d) {
  GameObject* cur = d.pointerCurrentRaycast.gameObject.Get();
  if (GameObject* p = d.pointerPress.Get()) ExecuteEvents::Execute(p, d, EventKind::PointerUp);
  GameObject* clickHandler = ExecuteEvents::GetEventHandler(cur, EventKind::PointerClick);
  GameObject* click = d.pointerClick.Get();
  // The click needs the release to resolve to the same click handler as the press. Pressing a
  // button's icon and releasing on its label still clicks, as both lead up to the button;
  // releasing outside it does not.
  if (click && click == clickHandler && d.eligibleForClick) {
    ExecuteEvents::Execute(click, d, EventKind::PointerClick);
  }
  if (d.pointerDrag.Get() && d.dragging) ExecuteEvents::ExecuteHierarchy(cur, d, EventKind::Drop);
  // Fetched again because the drop handler may have destroyed the dragged object.
  if (GameObject* dr = d.pointerDrag.Get(); dr && d.dragging) ExecuteEvents::Execute(dr, d, EventKind::EndDrag);
  d.eligibleForClick = false;
  d.isPressed = false;
  d.pointerPress = Ref<GameObject>();
  d.rawPointerPress = Ref<GameObject>();
  d.pointerClick = Ref<GameObject>();
  d.pointerDrag = Ref<GameObject>();
  d.dragging = false;
}

void EventSystem::DragStep(PointerEventData& d) {
  GameObject* drag = d.pointerDrag.Get();
  if (!drag || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    glm::vec2 m = d.position - d.pressPosition;
    float t = static_cast<float>(pixelDragThreshold);
    // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 36 + 64 =
    // 100 and starts the drag.
    if (!d.useDragThreshold || m.x * m.x + m.y * m.y >= t * t) {
      ExecuteEvents::Execute(drag, d, EventKind::BeginDrag);
      d.dragging = true;
    }
  }
  if (d.dragging) {
    // When another object takes the drag, the pressed one gets its up now and loses its click;
    // clearing pointerPress keeps Release from sending a second up. An object that is both pressed
    // and dragged keeps its press.
    if (GameObject* p = d.pointerPress.Get(); p && p != drag) {
      ExecuteEvents::Execute(p, d, EventKind::PointerUp);
      d.eligibleForClick = false;
      d.pointerPress = Ref<GameObject>();
      d.rawPointerPress = Ref<GameObject>();
    }
    if ((drag = d.pointerDrag.Get())) ExecuteEvents::Execute(drag, d, EventKind::Drag);
  }
}

void EventSystem::ProcessPointer(int id, glm::vec2 position, bool pressed, bool released, bool pressedNow) {
  // Must be tested before DataFor, which creates the entry. A new pointer has no earlier position,
  // so its delta is zero.
  bool fresh = pointers_.find(id) == pointers_.end();
  PointerEventData& d = DataFor(id);
  d.delta = fresh ? glm::vec2(0) : position - d.position;
  d.position = position;
  // Only the nearest hit is used; the list is kept between pointers and frames.
  RaycastAll(position, hits_);
  d.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
  // A press that was not seen as an edge (direct driving) still starts on the first held step.
  const bool wasHeld = d.isPressed;
  // Excluding released keeps a step that only reports a release from starting a new press.
  if (pressedNow || (pressed && !wasHeld && !released)) Press(d);
  // Runs after Press, so a tap that goes down and up within one step gets both. A held pointer
  // reported as no longer pressed is released too, even without a release flag.
  if (d.isPressed && (released || !pressed)) {
    Release(d);
    if (id >= 0) {  // a lifted finger leaves everything
      // The exits must come before the erase, which destroys the entry d refers to; hence also the
      // return. The mouse, with id -1, keeps its entry and goes on hovering.
      HandleEnterExit(d, nullptr);
      pointers_.erase(id);
      return;
    }
  }
  HandleEnterExit(d, d.pointerCurrentRaycast.gameObject.Get());
  if (pressed && !released) DragStep(d);
}

void EventSystem::Process() {
  if (!enabled) return;
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  Input& in = e->Service<Input>();
  for (const PointerState& p : in.Pointers()) {
    ProcessPointer(p.id, p.position, p.pressed, p.up, p.down);
    // Scrolling follows ProcessPointer, so it goes to the object under the mouse in this step.
    if (p.id == -1 && in.mouseScrollDelta() != glm::vec2(0)) {
      PointerEventData& d = DataFor(-1);
      if (GameObject* g = d.pointerCurrentRaycast.gameObject.Get()) {
        // The wheel amount goes into a copy, so the stored delta still holds the pointer's
        // movement.
        PointerEventData s = d;
        s.delta = in.mouseScrollDelta();
        ExecuteEvents::ExecuteHierarchy(g, s, EventKind::Scroll);
      }
    }
  }
}

}  // namespace engine
