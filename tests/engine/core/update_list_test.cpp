// The update lists hold only the components that are enabled and active, in the order they were
// added to their objects: they join and leave as objects activate and deactivate, and a change made
// during a pass waits for the pass's end (a component that leaves is not updated again in it).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"

using engine::Component;
using engine::GameObject;
using engine::testing::Harness;

namespace update_lists {
namespace {
using Log = std::vector<std::string>;
Log* g_log = nullptr;

// Records its Start, Update and LateUpdate; runs its hook once, in the Update of the armed frame.
struct Ticker : Component {
  std::string tag;
  std::function<void()> hook;
  explicit Ticker(std::string t) : tag(std::move(t)) {}
  void Start() override { g_log->push_back(tag + ".Start"); }
  void Update() override {
    g_log->push_back(tag);
    if (auto h = std::exchange(hook, nullptr)) h();
  }
};

// a and b under P, c on its own object; each added in that order.
struct World {
  GameObject* p = GameObject::Create("P");
  GameObject* ga = GameObject::Create("A", p);
  GameObject* gb = GameObject::Create("B", p);
  GameObject* gc = GameObject::Create("C");
  Ticker* a = ga->AddComponent<Ticker>("a");
  Ticker* b = gb->AddComponent<Ticker>("b");
  Ticker* c = gc->AddComponent<Ticker>("c");
  Ticker* Get(char name) const { return name == 'a' ? a : name == 'b' ? b : c; }
};

std::vector<std::string> ListedTags(engine::Engine& e) {
  std::vector<std::string> out;
  for (Component* comp : e.UpdateListForTest())
    if (auto* t = dynamic_cast<Ticker*>(comp)) out.push_back(t->tag);
  return out;
}

struct Case {
  const char* name;
  std::function<void(World&)> prepare;  // before the frame of the change (may be empty)
  char runner;                          // the component whose Update makes the change; 0: between frames
  std::function<void(World&)> change;
  Log frame;                            // the Updates of the frame the change is made in
  Log next;                             // the Updates of the frame after
};

class UpdateListTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  Harness h;
  Log log;
};
}  // namespace

TEST_P(UpdateListTest, JoinAndLeaveInOrder) {
  const Case& k = GetParam();
  World w;
  h.Step();
  ASSERT_EQ(log, (Log{"a.Start", "b.Start", "c.Start", "a", "b", "c"}));
  if (k.prepare) {
    k.prepare(w);
    h.Step();
  }
  log.clear();
  if (k.runner) w.Get(k.runner)->hook = [&] { k.change(w); };
  else k.change(w);
  h.Step();
  EXPECT_EQ(log, k.frame) << "the frame of the change";
  log.clear();
  h.Step();
  EXPECT_EQ(log, k.next) << "the frame after";
  // The lists hold exactly what was updated, in the same order.
  std::vector<std::string> updated;
  for (const auto& s : k.next)
    if (s.find('.') == std::string::npos) updated.push_back(s);
  EXPECT_EQ(ListedTags(h.engine()), updated);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateListTest,
    ::testing::Values(
        Case{"Disable", {}, 0, [](World& w) { w.b->SetEnabled(false); }, {"a", "c"}, {"a", "c"}},
        Case{"DisableThenEnableKeepsAddOrder", {}, 0,
             [](World& w) {
               w.a->SetEnabled(false);
               w.a->SetEnabled(true);
             },
             {"a", "b", "c"}, {"a", "b", "c"}},
        Case{"ParentDeactivated", {}, 0, [](World& w) { w.p->SetActive(false); }, {"c"}, {"c"}},
        Case{"ChildDeactivatedUnderActiveParent", {}, 0, [](World& w) { w.ga->SetActive(false); }, {"b", "c"}, {"b", "c"}},
        Case{"ParentReactivatedJoinsInAddOrder", {}, 0,
             [](World& w) {
               w.p->SetActive(false);
               w.c->SetEnabled(false);
               w.c->SetEnabled(true);
               w.p->SetActive(true);
             },
             {"a", "b", "c"}, {"a", "b", "c"}},
        Case{"Destroyed", {}, 0, [](World& w) { GameObject::Destroy(w.gb); }, {"a", "c"}, {"a", "c"}},
        Case{"ComponentDestroyed", {}, 0, [](World& w) { GameObject::Destroy(w.b); }, {"a", "c"}, {"a", "c"}},
        // During a pass: a leave takes effect at once, a join from the next pass on.
        Case{"DisabledLaterInThePass", {}, 'a', [](World& w) { w.c->SetEnabled(false); }, {"a", "b"}, {"a", "b"}},
        Case{"DestroyedLaterInThePass", {}, 'a', [](World& w) { GameObject::Destroy(w.gb); }, {"a", "c"}, {"a", "c"}},
        Case{"DestroysItselfInItsUpdate", {}, 'b', [](World& w) { GameObject::Destroy(w.gb); }, {"a", "b", "c"}, {"a", "c"}},
        Case{"DisablesItselfInItsUpdate", {}, 'b', [](World& w) { w.b->SetEnabled(false); }, {"a", "b", "c"}, {"a", "c"}},
        Case{"DeactivatesItsParentInItsUpdate", {}, 'a', [](World& w) { w.p->SetActive(false); }, {"a", "c"}, {"c"}},
        Case{"LeavesAndJoinsInOnePass", {}, 'a',
             [](World& w) {
               w.p->SetActive(false);
               w.p->SetActive(true);
             },
             {"a", "c"}, {"a", "b", "c"}},
        Case{"EnabledLaterInThePassWaits", [](World& w) { w.c->SetEnabled(false); }, 'a',
             [](World& w) { w.c->SetEnabled(true); }, {"a", "b"}, {"a", "b", "c"}},
        Case{"AddedInAPassStartsNextFrameLast", {}, 'a',
             [](World& w) { w.ga->AddComponent<Ticker>("d"); },
             {"a", "b", "c"}, {"d.Start", "a", "b", "c", "d"}},
        // A component that stops wanting updates leaves like a disabled one and rejoins in its place.
        Case{"StopsWanting", {}, 0, [](World& w) { w.b->SetWantsUpdate(false); }, {"a", "c"}, {"a", "c"}},
        Case{"WantsAgainKeepsAddOrder", [](World& w) { w.a->SetWantsUpdate(false); }, 0,
             [](World& w) { w.a->SetWantsUpdate(true); }, {"a", "b", "c"}, {"a", "b", "c"}},
        Case{"StopsWantingInItsUpdate", {}, 'b', [](World& w) { w.b->SetWantsUpdate(false); },
             {"a", "b", "c"}, {"a", "c"}},
        Case{"StopsWantingLaterInThePass", {}, 'a', [](World& w) { w.c->SetWantsUpdate(false); }, {"a", "b"}, {"a", "b"}},
        Case{"WantsAgainLaterInThePassWaits", [](World& w) { w.c->SetWantsUpdate(false); }, 'a',
             [](World& w) { w.c->SetWantsUpdate(true); }, {"a", "b"}, {"a", "b", "c"}},
        Case{"StopsAndWantsAgainInOnePass", {}, 'a',
             [](World& w) {
               w.b->SetWantsUpdate(false);
               w.b->SetWantsUpdate(true);
             },
             {"a", "c"}, {"a", "b", "c"}},
        Case{"ReenabledWhileNotWantingStaysOut", [](World& w) { w.b->SetWantsUpdate(false); }, 0,
             [](World& w) {
               w.b->SetEnabled(false);
               w.b->SetEnabled(true);
             },
             {"a", "c"}, {"a", "c"}},
        Case{"WantsWhileDisabledJoinsOnlyWhenEnabled", [](World& w) { w.b->SetWantsUpdate(false); }, 0,
             [](World& w) {
               w.p->SetActive(false);
               w.b->SetWantsUpdate(true);
             },
             {"c"}, {"c"}},
        Case{"DestroyedWhileNotWanting", [](World& w) { w.b->SetWantsUpdate(false); }, 0,
             [](World& w) {
               w.b->SetWantsUpdate(true);
               GameObject::Destroy(w.gb);
             },
             {"a", "c"}, {"a", "c"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(UpdateList, InactiveObjectsAreNotListedUntilActivated) {
  Harness h;
  Log log;
  g_log = &log;
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetActive(false);
  auto* first = GameObject::Create("First", hidden)->AddComponent<Ticker>("first");
  auto* second = GameObject::Create("Second")->AddComponent<Ticker>("second");
  h.Step();
  EXPECT_EQ(log, (Log{"second.Start", "second"}));
  EXPECT_EQ(h.engine().UpdateListForTest(), (std::vector<Component*>{second}));
  log.clear();
  // Joins in the order it was added to its object (before `second`), and starts before its first Update.
  hidden->SetActive(true);
  h.Step();
  EXPECT_EQ(log, (Log{"first.Start", "first", "second"}));
  EXPECT_EQ(h.engine().UpdateListForTest(), (std::vector<Component*>{first, second}));
  // Deactivated before its Start ever ran: no Start until it is active again.
  log.clear();
  auto* third = GameObject::Create("Third", hidden)->AddComponent<Ticker>("third");
  hidden->SetActive(false);
  h.Step();
  EXPECT_EQ(log, (Log{"second"}));
  hidden->SetActive(true);
  h.Step();
  EXPECT_EQ(log, (Log{"second", "third.Start", "first", "second", "third"}));
  EXPECT_EQ(h.engine().UpdateListForTest(), (std::vector<Component*>{first, second, third}));
  g_log = nullptr;
}

TEST(UpdateList, ComponentsThatDoNothingPerFrameLeaveAfterTheirFirstFrame) {
  struct Plain : Component {
    int starts = 0;
    void Start() override { ++starts; }
  };
  struct LateOnly : Component {
    int lates = 0;
    void LateUpdate() override { ++lates; }
  };
  Harness h;
  Log log;
  g_log = &log;
  GameObject* go = GameObject::Create("O");
  auto* plain = go->AddComponent<Plain>();
  auto* late = go->AddComponent<LateOnly>();
  auto* ticker = go->AddComponent<Ticker>("t");
  h.Step();
  EXPECT_EQ(plain->starts, 1);
  EXPECT_EQ(late->lates, 1);
  EXPECT_EQ(h.engine().UpdateListForTest(), (std::vector<Component*>{late, ticker}));
  // Enabled again, it is not listed again; the others keep their passes.
  plain->SetEnabled(false);
  plain->SetEnabled(true);
  h.Step(3);
  EXPECT_EQ(h.engine().UpdateListForTest(), (std::vector<Component*>{late, ticker}));
  EXPECT_EQ(late->lates, 4);
  EXPECT_EQ(log, (Log{"t.Start", "t", "t", "t", "t"}));
  EXPECT_EQ(plain->starts, 1);
  // One that never started still starts when it is first enabled.
  GameObject* hidden = GameObject::Create("H");
  hidden->SetActive(false);
  auto* waiting = hidden->AddComponent<Plain>();
  h.Step();
  EXPECT_EQ(waiting->starts, 0);
  hidden->SetActive(true);
  h.Step();
  EXPECT_EQ(waiting->starts, 1);
  g_log = nullptr;
}

TEST(UpdateList, NotWantingUpdatesFromTheStartStillStarts) {
  struct Idle : Ticker {
    Idle() : Ticker("idle") { SetWantsUpdate(false); }
  };
  Harness h;
  Log log;
  g_log = &log;
  auto* idle = GameObject::Create("I")->AddComponent<Idle>();
  h.Step(2);
  EXPECT_EQ(log, (Log{"idle.Start"}));
  EXPECT_TRUE(h.engine().UpdateListForTest().empty());
  idle->SetWantsUpdate(true);
  h.Step();
  EXPECT_EQ(log, (Log{"idle.Start", "idle"}));
  EXPECT_EQ(h.engine().UpdateListForTest(), (std::vector<Component*>{idle}));
  g_log = nullptr;
}

}  // namespace update_lists
