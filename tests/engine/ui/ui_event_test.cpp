// Pointer sequences through the Input service and the event system (no graphics: a 1080×1920 screen).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITesting.h"

using namespace engine;

namespace {

// Records every event it receives as "Kind" strings.
class Recorder : public EventTrigger {
 public:
  std::vector<std::string> log;
  bool handlesDrag = true;
  void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
  void OnPointerClick(PointerEventData& e) override {
    log.push_back("click");
    // Clicks are also passed on to the registered triggers. The other overrides here only log, so
    // a trigger registered for one of those kinds does not run on a Recorder.
    Run(EventKind::PointerClick, e);
  }
  void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
  void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
  void OnDrag(PointerEventData&) override { log.push_back("drag"); }
  void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
  int Count(const std::string& k) const { return static_cast<int>(std::count(log.begin(), log.end(), k)); }
};

// Member order matters: the harness is built first, because the root canvas is created inside the
// running engine.
struct World {
  engine::testing::Harness h;
  GameObject* canvas = UISystem::CreateRootCanvas("Canvas");
  engine::testing::Harness* hp = &h;
  // Captures this, so a World must stay where it was built; a copy's step would still drive the
  // original.
  uitest::StepFn step = [this] { hp->Step(); };
  // Without a parent the object goes directly under the root canvas. The UIImage gives it a
  // graphic that raycasts can hit.
  GameObject* Button(const char* name, glm::vec2 pos, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject* go = UISystem::CreateUIObject(name, parent ? parent : canvas);
    auto* rt = static_cast<RectTransform*>(&go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    go->AddComponent<UIImage>();
    return go;
  }
  // Screen point of canvas coordinates (scale 1, centre at 540, 960).
  static glm::vec2 P(float x, float y) { return {540 + x, 960 + y}; }
};

}  // namespace

TEST(UIEvents, TapClicksOnceAndHoverEntersAndExits) {
  World w;
  auto* rec = w.Button("B", {0, 0}, {200, 100})->AddComponent<Recorder>();
  // Hovering first gives "enter" a step of its own before the press.
  uitest::MoveTo(World::P(0, 0), w.step);
  uitest::Tap(World::P(0, 0), w.step);
  // The button reaches only 100 by 50 from the centre, so this point is well outside and brings
  // the exit.
  uitest::MoveTo(World::P(500, 500), w.step);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
  // Through the path helper too.
  rec->log.clear();
  // The path starts at the root canvas's name; a path that finds no object returns false instead
  // of failing the test.
  EXPECT_TRUE(uitest::Tap("Canvas/B", w.step));
  EXPECT_EQ(rec->Count("click"), 1);
  EXPECT_FALSE(uitest::Tap("Canvas/Missing", w.step));
}

TEST(UIEvents, DragStartsOnlyPastTheThresholdAndStillClicksOnTheSameObject) {
  World w;
  auto* rec = w.Button("B", {0, 0}, {400, 400})->AddComponent<Recorder>();
  uitest::Press(World::P(0, 0), w.step);
  uitest::MoveTo(World::P(6, 0), w.step);  // under the 10 px threshold
  EXPECT_EQ(rec->Count("begin"), 0);
  // Crossing the threshold sends the begin and the first drag in the same step, so both counts are
  // 1.
  uitest::MoveTo(World::P(30, 0), w.step);
  EXPECT_EQ(rec->Count("begin"), 1);
  EXPECT_EQ(rec->Count("drag"), 1);
  uitest::MoveTo(World::P(60, 0), w.step);
  // Releasing at the last position adds no further drag; the two counted below come from the moves
  // to 30 and 60.
  uitest::Release(World::P(60, 0), w.step);
  EXPECT_EQ(rec->Count("drag"), 2);
  EXPECT_EQ(rec->Count("end"), 1);
  // The press and the drag are on the same object, so the release there is still a click.
  EXPECT_EQ(rec->Count("click"), 1);
}

TEST(UIEvents, DragOwnedByAParentCancelsTheChildsClick) {
  World w;
  GameObject* list = w.Button("List", {0, 0}, {600, 600});
  auto* listRec = list->AddComponent<Recorder>();
  GameObject* item = w.Button("Item", {0, 0}, {200, 100}, list);
  // The item only takes presses and clicks; drags bubble to the list.
  struct Clicker : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    int downs = 0, ups = 0, clicks = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerUp(PointerEventData&) override { ++ups; }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
  };
  auto* c = item->AddComponent<Clicker>();
  // 40 px is past the drag threshold yet still on the item, which reaches 50 px up and down. The
  // click is therefore lost because the list owns the drag, not because the pointer left the item.
  uitest::Drag(World::P(0, 0), World::P(0, 40), 4, w.step);
  EXPECT_EQ(c->downs, 1);
  // Still 1 after the real release: the item is not sent a second up.
  EXPECT_EQ(c->ups, 1) << "released when the drag began";
  EXPECT_EQ(c->clicks, 0);
  EXPECT_EQ(listRec->Count("begin"), 1);
  EXPECT_EQ(listRec->Count("end"), 1);
  EXPECT_EQ(listRec->Count("down"), 0) << "the item took the press";
}

TEST(UIEvents, PressGoesToTheCanvasAboveAndCanvasGroupsCanLetItThrough) {
  World w;
  auto* lower = w.Button("Lower", {0, 0}, {300, 300})->AddComponent<Recorder>();
  // Sorting order 5 puts this canvas over the first one, so its button covers the equally large
  // one below.
  GameObject* top = UISystem::CreateRootCanvas("Top", 5);
  auto* upper = w.Button("Upper", {0, 0}, {300, 300}, top)->AddComponent<Recorder>();
  uitest::Tap(World::P(0, 0), w.step);
  EXPECT_EQ(upper->Count("click"), 1);
  EXPECT_EQ(lower->Count("click"), 0);
  // Below the other canvas now.
  top->GetComponent<Canvas>()->SetSortingOrder(-1);
  // The counts add up over the whole test, so each tap should raise just one of the two.
  uitest::Tap(World::P(0, 0), w.step);
  EXPECT_EQ(lower->Count("click"), 1);
  EXPECT_EQ(upper->Count("click"), 1);
  // A canvas group that does not block raycasts lets the press through its branch.
  top->GetComponent<Canvas>()->SetSortingOrder(5);
  top->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  uitest::Tap(World::P(0, 0), w.step);
  EXPECT_EQ(lower->Count("click"), 2);
  EXPECT_EQ(upper->Count("click"), 1);
  // Not a raycast target: same.
  top->GetComponent<CanvasGroup>()->blocksRaycasts = true;
  upper->GetComponent<UIImage>()->raycastTarget = false;
  uitest::Tap(World::P(0, 0), w.step);
  EXPECT_EQ(lower->Count("click"), 3);
}

// The layout changed by a frame's own updates, after the canvases were walked for that frame's
// events: the next press lands on what is there now.
TEST(UIEvents, APressAfterALayoutChangeLandsOnWhatIsThereNow) {
  struct Case {
    const char* what;
    // Receives both objects and makes one change that should uncover the lower button at the tap
    // point.
    std::function<void(GameObject* top, GameObject* below)> change;
  };
  const std::vector<Case> cases = {
      {"moved away", [](GameObject* top, GameObject*) { static_cast<RectTransform&>(top->transform()).SetAnchoredPosition({400, 0}); }},
      {"reordered", [](GameObject*, GameObject* below) { below->transform().SetAsLastSibling(); }},
      {"deactivated", [](GameObject* top, GameObject*) { top->SetActive(false); }},
      {"graphic disabled", [](GameObject* top, GameObject*) { top->GetComponent<UIImage>()->SetEnabled(false); }},
      {"group stops blocking", [](GameObject* top, GameObject*) { top->GetComponent<CanvasGroup>()->blocksRaycasts = false; }},
      {"clipped away", [](GameObject* top, GameObject*) {
         GameObject* mask = UISystem::CreateUIObject("Mask", top->transform().parent()->gameObject());
         // The mask stands 400 to the side, so the tap point falls outside its rect and a child of
         // it can no longer be hit there.
         static_cast<RectTransform&>(mask->transform()).SetAnchoredPosition({400, 0});
         mask->AddComponent<RectMask2D>();
         top->transform().SetParent(&mask->transform());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case keeps one change from leaking into the next.
    World w;
    auto* below = w.Button("Below", {0, 0}, {200, 200})->AddComponent<Recorder>();
    GameObject* top = w.Button("Top", {0, 0}, {200, 200});
    top->AddComponent<CanvasGroup>();
    auto* upper = top->AddComponent<Recorder>();
    auto* changer = w.canvas->AddComponent<engine::testing::RunOnceInUpdate>();
    // Shows that the top button takes the press before the change; without this, the later count
    // for the lower one would prove little.
    uitest::Tap(World::P(0, 0), w.step);
    EXPECT_EQ(upper->Count("click"), 1);
    // Only stored here. It runs inside the update of the next step, after that frame's events, and
    // refers to c and top, which outlive the step.
    changer->once = [&] { c.change(top, below->gameObject()); };
    w.h.Step();
    uitest::Tap(World::P(0, 0), w.step);
    EXPECT_EQ(below->Count("click"), 1);
    // Still 1 from the first tap, so the second press did not reach the upper button.
    EXPECT_EQ(upper->Count("click"), 1);
  }
}

// A graphic's hit test near its edges, wherever it is placed: points a hair inside and outside each
// edge and corner answer as the rect's own local test does.
TEST(UIEvents, HitsNearTheEdgesOfPlacedGraphics) {
  struct Placement {
    const char* what;
    glm::vec3 euler, scale;
  };
  const std::vector<Placement> placements = {
      {"plain", {0, 0, 0}, {1, 1, 1}},
      {"turned", {0, 0, 30}, {1, 1, 1}},
      {"stretched and turned", {0, 0, -65}, {2.5f, 0.4f, 1}},
      {"tilted out of the screen", {40, 0, 10}, {1, 1, 1}},
  };
  for (const Placement& pl : placements) {
    SCOPED_TRACE(pl.what);
    World w;
    GameObject* go = w.Button("B", {123.5f, -77.25f}, {300, 120});
    auto& rt = static_cast<RectTransform&>(go->transform());
    rt.SetLocalEulerAngles(pl.euler);
    rt.SetLocalScale(pl.scale);
    auto* g = go->GetComponent<UIImage>();
    // Positive padding shrinks the hit area: x is left, y bottom, z right and w top, as the edge
    // sums below use them. 300 by 120 becomes 296 by 114.
    g->raycastPadding = {4, 0, 0, 6};
    const Rect r = rt.rect();
    const glm::vec4 pad = g->raycastPadding;
    const float xs[] = {r.xMin() + pad.x, r.center().x, r.xMax() - pad.z};
    const float ys[] = {r.yMin() + pad.y, r.center().y, r.yMax() - pad.w};
    // Nine points, the corners, edge middles and centre of the padded area, are each tried with
    // five offsets: 0.02 to each side and none at all. That makes 45 probes per placement.
    for (float x : xs)
      for (float y : ys)
        for (glm::vec2 d : {glm::vec2(-0.02f, 0), glm::vec2(0.02f, 0), glm::vec2(0, -0.02f), glm::vec2(0, 0.02f), glm::vec2(0)}) {
          const glm::vec3 screen = rt.TransformPoint({x + d.x, y + d.y, 0});
          // Depth is dropped on the way back, as a screen point has none. For the tilted placement
          // this lands on a different local point than the one started from, so the expected
          // answer is taken from here and not from the sign of the offset.
          const glm::vec3 back = rt.InverseTransformPoint({screen.x, screen.y, 0});
          const bool inside = back.x >= r.xMin() + pad.x && back.x <= r.xMax() - pad.z && back.y >= r.yMin() + pad.y &&
                              back.y <= r.yMax() - pad.w;
          EXPECT_EQ(g->Raycast({screen.x, screen.y}), inside) << x + d.x << ", " << y + d.y;
        }
    // Far away: never a hit.
    EXPECT_FALSE(g->Raycast(rt.TransformPoint({r.xMax() + 500, r.yMax() + 500, 0})));
  }
}

TEST(UIEvents, InactiveDestroyedAndOutsidePointsAreNotHit) {
  World w;
  GameObject* b = w.Button("B", {0, 0}, {100, 100});
  auto* rec = b->AddComponent<Recorder>();
  auto& es = UISystem::Current().eventSystem();
  // No frame is stepped between these queries and the changes around them, so the answer has to
  // reflect the current state at once.
  EXPECT_TRUE(es.IsPointOverUI(World::P(0, 0)));
  EXPECT_FALSE(es.IsPointOverUI(World::P(200, 0)));
  b->SetActive(false);
  EXPECT_FALSE(es.IsPointOverUI(World::P(0, 0)));
  b->SetActive(true);
  // Destroyed during its own click: the rest of the sequence is safe.
  rec->triggers.push_back({EventKind::PointerClick, [b](PointerEventData&) { GameObject::Destroy(b); }});
  uitest::Tap(World::P(0, 0), w.step);
  // Aims at the place where the button was. After the first tap b and rec may be gone, so neither
  // is used from there on.
  uitest::Tap(World::P(0, 0), w.step);
  EXPECT_FALSE(es.IsPointOverUI(World::P(0, 0)));
}

TEST(UIInput, KeysHaveEdgesAndEscapeIsTheBackKey) {
  engine::testing::Harness h;
  Input& in = h.engine().Service<Input>();
  in.InjectKey(KeyCode::Escape, true);
  in.InjectKey(KeyCode::F5, true);
  // Injected keys become visible to the queries with the next step.
  h.Step();
  EXPECT_TRUE(in.BackKeyDown());
  EXPECT_TRUE(in.GetKeyDown(KeyCode::F5));
  EXPECT_TRUE(in.GetKey(KeyCode::F5));
  // The down edge lasts a single frame, while the held state stays until the key is released.
  h.Step();
  EXPECT_FALSE(in.BackKeyDown());
  EXPECT_TRUE(in.GetKey(KeyCode::F5));
  in.InjectKey(KeyCode::F5, false);
  h.Step();
  // On the release frame the up edge is set and the key already reads as not held.
  EXPECT_TRUE(in.GetKeyUp(KeyCode::F5));
  EXPECT_FALSE(in.GetKey(KeyCode::F5));
}

TEST(UIInput, TouchBecomesAPointerLikeTheMouse) {
  World w;
  auto* rec = w.Button("B", {0, 0}, {200, 200})->AddComponent<Recorder>();
  Input& in = w.h.engine().Service<Input>();
  // The same finger id ties the two touches into one press and release.
  in.InjectTouch(3, World::P(0, 0), TouchPhase::Began);
  w.h.Step();
  // The finger lifts 2 px away, under the drag threshold and still on the button, so it counts as
  // a click.
  in.InjectTouch(3, World::P(2, 0), TouchPhase::Ended);
  w.h.Step();
  EXPECT_EQ(rec->Count("click"), 1);
  EXPECT_EQ(rec->Count("exit"), 1) << "a lifted finger leaves";
}
