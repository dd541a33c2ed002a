/*
 * Pins down the life of objects and components: callback order, activation, deferred destruction,
 * lookups and handles. Most tests use the ObjectTest fixture, where Recorder components append
 * callback names to a log through g_log. A test acts, steps the harness, then takes the log and
 * compares it. Destroying marks an object at once but frees it at the end of the frame, so many
 * checks come in pairs around a step.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "tests/support/LogCapture.h"

using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::testing::Harness;

namespace {
// Points at the running fixture's log and is null outside a test body; Recorder writes nothing
// while it is null.
std::vector<std::string>* g_log = nullptr;

struct Recorder : Component {
  std::string tag;
  explicit Recorder(std::string t = "R") : tag(std::move(t)) {}
  void Rec(const char* what) {
    if (g_log) g_log->push_back(tag + "." + what);
  }
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void Update() override { Rec("Update"); }
  void LateUpdate() override { Rec("LateUpdate"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
};

// The log is declared after the harness and so is destroyed before it. TearDown clears g_log
// first, so callbacks run while the engine shuts down cannot write to a dead vector.
class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  // Returns the entries and empties the log, so each comparison covers only what happened since
  // the last call.
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }
  Harness h;
  std::vector<std::string> log;
};
using Log = std::vector<std::string>;
}  // namespace

// Awake and OnEnable run inside AddComponent, while Start waits for the first frame and is not
// repeated after reactivation. Destroy calls OnDisable at once and leaves OnDestroy to the step.
TEST_F(ObjectTest, LifecycleOrder) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  EXPECT_EQ(TakeLog(), (Log{"R.Awake", "R.OnEnable"}));
  h.Step();
  EXPECT_EQ(TakeLog(), (Log{"R.Start", "R.Update", "R.LateUpdate"}));
  h.Step();
  EXPECT_EQ(TakeLog(), (Log{"R.Update", "R.LateUpdate"}));
  go->SetActive(false);
  h.Step();
  EXPECT_EQ(TakeLog(), (Log{"R.OnDisable"}));
  go->SetActive(true);
  EXPECT_EQ(TakeLog(), (Log{"R.OnEnable"}));
  GameObject::Destroy(go);
  EXPECT_EQ(TakeLog(), (Log{"R.OnDisable"}));
  h.Step();
  EXPECT_EQ(TakeLog(), (Log{"R.OnDestroy"}));
}

// Under an inactive parent the child counts as inactive although its own flag is still set, so
// Awake waits for the parent. Start is held back separately: the component is disabled before its
// first frame, and Start runs only in the frame after it is enabled again.
TEST_F(ObjectTest, InactiveObjectDefersAwakeAndStartWaitsForEnable) {
  GameObject* parent = GameObject::Create("P");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C", parent);
  auto* r = child->AddComponent<Recorder>();
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  h.Step();
  EXPECT_TRUE(TakeLog().empty());
  parent->SetActive(true);
  EXPECT_EQ(TakeLog(), (Log{"R.Awake", "R.OnEnable"}));
  r->SetEnabled(false);
  h.Step();
  EXPECT_EQ(TakeLog(), (Log{"R.OnDisable"}));
  r->SetEnabled(true);
  h.Step();
  EXPECT_EQ(TakeLog(), (Log{"R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}));
}

TEST_F(ObjectTest, StartRunsForAllBeforeAnyUpdate) {
  GameObject::Create("A")->AddComponent<Recorder>("a");
  GameObject::Create("B")->AddComponent<Recorder>("b");
  TakeLog();
  h.Step();
  EXPECT_EQ(TakeLog(), (Log{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(ObjectTest, RefReadsEmptyAfterDestroyOfObjectOrAncestor) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", root);
  GameObject* grandchild = GameObject::Create("Grand", child);
  auto* comp = grandchild->AddComponent<Recorder>();
  Ref<GameObject> rootRef = root->ref(), childRef = child, grandRef = grandchild;
  Ref<Recorder> compRef = comp;
  // A handle converts to one of a base type, and As goes back to the derived type.
  Ref<Component> asBase = compRef;
  EXPECT_TRUE(rootRef && grandRef && compRef && asBase);
  EXPECT_EQ(asBase.As<Recorder>().Get(), comp);

  GameObject::Destroy(child);
  // Effective at once, freed at the end of the frame.
  EXPECT_TRUE(child->IsDestroyed());
  EXPECT_TRUE(grandchild->IsDestroyed());
  EXPECT_TRUE(comp->IsDestroyed());
  EXPECT_FALSE(root->IsDestroyed());
  // Until the frame ends the object still exists, so the handle tests true; GetAlive already
  // returns null for it. Code that must not touch doomed objects needs GetAlive.
  EXPECT_TRUE(grandRef);
  EXPECT_EQ(grandRef.GetAlive(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  h.Step();
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(grandRef);
  EXPECT_FALSE(compRef);
  EXPECT_FALSE(asBase);
  EXPECT_TRUE(rootRef);
  EXPECT_EQ(root->transform().childCount(), 0);

  // A new object reusing the freed slot is not reachable through the old handle.
  GameObject* fresh = GameObject::Create("Fresh");
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(grandRef);
  EXPECT_TRUE(Ref<GameObject>(fresh));
  EXPECT_FALSE(Ref<GameObject>());
}

// The handle outlives its engine, and the second engine creates an object of its own before the
// check, so the old handle must not resolve to that newcomer.
TEST(RefAcrossEngines, HandleOfAnotherEngineIsEmpty) {
  Ref<GameObject> stale;
  {
    Harness a;
    stale = GameObject::Create("X");
    EXPECT_TRUE(stale);
  }
  Harness b;
  GameObject::Create("Y");
  EXPECT_FALSE(stale);
}

namespace {
struct SelfDestroyer : Component {
  int updates = 0;
  Ref<GameObject> alsoDestroy;
  void Update() override {
    ++updates;
    // Get still returns an object already marked for destruction, as the handle empties only when
    // the object is freed.
    if (auto* other = alsoDestroy.Get()) GameObject::Destroy(other);
    GameObject::Destroy(gameObject());
    // Still usable for the rest of the frame.
    gameObject()->name += "!";
  }
};
struct Counter : Component {
  int* updates;
  // Keeps a raw pointer, so the counted int must outlive the updates.
  explicit Counter(int* u) : updates(u) {}
  void Update() override { ++*updates; }
};
struct Thrower : Component {
  void Update() override { throw std::runtime_error("boom in update"); }
};
}  // namespace

// A is created first and so updates first; it destroys B and then itself. The second step runs a
// frame after both have been freed.
TEST_F(ObjectTest, DestroyInsideOwnUpdateIsSafeAndStopsLaterUpdates) {
  GameObject* a = GameObject::Create("A");
  auto* s = a->AddComponent<SelfDestroyer>();
  GameObject* b = GameObject::Create("B");
  int bUpdates = 0;
  b->AddComponent<Counter>(&bUpdates);
  s->alsoDestroy = b;
  Ref<GameObject> ra = a, rb = b;
  h.Step();
  EXPECT_EQ(bUpdates, 0);  // destroyed before its turn came
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  h.Step();
}

// The thrower fails in each of the three frames, yet the object after it still gets all three
// updates. The log names the object as well as the error.
TEST_F(ObjectTest, ExceptionInUpdateIsLoggedAndFrameGoesOn) {
  LogCapture logs;
  GameObject::Create("Bad")->AddComponent<Thrower>();
  int updates = 0;
  GameObject::Create("Good")->AddComponent<Counter>(&updates);
  h.Step(3);
  EXPECT_EQ(updates, 3);
  EXPECT_TRUE(logs.Contains("boom in update"));
  EXPECT_TRUE(logs.Contains("'Bad'"));
}

TEST_F(ObjectTest, DestroyComponentOnly) {
  GameObject* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  Ref<Recorder> ref = r;
  TakeLog();
  GameObject::Destroy(r);
  // Lookups skip a destroyed component at once, before the step frees it.
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  h.Step();
  EXPECT_EQ(TakeLog(), (Log{"R.OnDisable", "R.OnDestroy"}));
  EXPECT_FALSE(ref);
  // The one component left is the transform.
  EXPECT_EQ(go->components().size(), 1u);
  // The transform cannot go on its own.
  LogCapture logs;
  GameObject::Destroy(&go->transform());
  EXPECT_FALSE(go->transform().IsDestroyed());
}

// Awake and OnEnable run at once inside the adding Update, but the new component gets no Start,
// Update or LateUpdate until the next frame.
TEST_F(ObjectTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Adder : Component {
    bool done = false;
    void Update() override {
      if (!done) {
        done = true;
        gameObject()->AddComponent<Recorder>("late");
      }
    }
  };
  GameObject::Create("A")->AddComponent<Adder>();
  h.Step();
  EXPECT_EQ(TakeLog(), (Log{"late.Awake", "late.OnEnable"}));
  h.Step();
  EXPECT_EQ(TakeLog(), (Log{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(ObjectTest, GetComponentLookups) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", root);
  auto* deep = child->AddComponent<Recorder>("deep");
  GameObject* off = GameObject::Create("Off", root);
  auto* hidden = off->AddComponent<Recorder>("hidden");
  off->SetActive(false);
  // Child searches leave out inactive objects unless true is passed, which raises the count from 1
  // to 2.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), deep);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
  // The search upwards begins at the component's own object, so it finds the child's transform and
  // not the root's.
  EXPECT_EQ(deep->GetComponentInParent<engine::Transform>(), &child->transform());
  EXPECT_EQ(hidden->gameObject(), off);
  EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
  // Asking for the base type counts the transform along with the recorder.
  EXPECT_EQ(child->GetComponents<Component>().size(), 2u);
}

// Siblings and children must still be found from OnDisable and OnDestroy, so nothing in the object
// may be freed before those callbacks have run.
TEST_F(ObjectTest, SiblingsStayReachableWhileTheObjectIsTornDown) {
  struct Needy : Component {
    bool sawSiblingOnDisable = false, sawSiblingOnDestroy = false, sawChild = false;
    void OnDisable() override { sawSiblingOnDisable = GetComponent<Recorder>() != nullptr; }
    void OnDestroy() override {
      sawSiblingOnDestroy = GetComponent<Recorder>() != nullptr;
      sawChild = gameObject()->GetComponentInChildren<Counter>() != nullptr;
    }
  };
  int n = 0;
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  auto* needy = go->AddComponent<Needy>();
  GameObject::Create("Kid", go)->AddComponent<Counter>(&n);
  // Keep the flags past the free: copy them out in OnDestroy through a watcher.
  bool disable = false, destroy = false, child = false;
  // Reads the other component through a raw pointer in its own OnDestroy. This needs that
  // component's OnDestroy to have run already and its memory to be still there.
  struct Watch : Component {
    Needy* n;
    bool *a, *b, *c;
    Watch(Needy* nn, bool* x, bool* y, bool* z) : n(nn), a(x), b(y), c(z) {}
    void OnDestroy() override {
      *a = n->sawSiblingOnDisable;
      *b = n->sawSiblingOnDestroy;
      *c = n->sawChild;
    }
  };
  // Added after the component it watches, so that its OnDestroy comes later.
  go->AddComponent<Watch>(needy, &disable, &destroy, &child);
  GameObject::Destroy(go);
  h.Step();
  EXPECT_TRUE(disable);
  EXPECT_TRUE(destroy);
  EXPECT_TRUE(child);
}

TEST_F(ObjectTest, RefComparisons) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Ref<GameObject> ra = a, ra2 = a, rb = b, none;
  EXPECT_TRUE(ra == ra2);
  EXPECT_TRUE(ra != rb);
  EXPECT_TRUE(ra == a);
  EXPECT_TRUE(ra != b);
  EXPECT_TRUE(none == nullptr);
  EXPECT_TRUE(ra != nullptr);
  // Two handles to one object hash and compare alike, so three entries make a set of two.
  std::unordered_set<Ref<GameObject>> set{ra, ra2, rb};
  EXPECT_EQ(set.size(), 2u);
  GameObject::Destroy(a);
  h.Step();
  EXPECT_TRUE(ra == nullptr);   // dead reads as empty...
  EXPECT_TRUE(ra == ra2);       // ...but stays the same handle
  // A dead handle equals nullptr but is not unset: it once pointed at something, and IsUnset keeps
  // the two cases apart.
  EXPECT_FALSE(ra.IsUnset());
}
