#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"
#include "src/core/ActiveToggle.h"
#include "src/core/EmptyComponent.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/UpdatableSingleton.h"
#include "src/core/UpdateMgr.h"
#include "tests/support/LogCapture.h"

namespace {

// Records every tick into a shared trace.
struct Ticker : IUpdatable {
  Ticker(std::string n, std::vector<std::string>* t) : name(std::move(n)), trace(t) {}
  void OnUpdate() override {
    trace->push_back(name);
    if (onTick) onTick();
  }
  std::string name;
  std::vector<std::string>* trace;
  std::function<void()> onTick;
};

class UpdateMgrTest : public ::testing::Test {
 protected:
  engine::testing::Harness h;
  UpdateMgr& mgr = UpdateMgr::Instance();
  std::vector<std::string> trace;
  std::vector<std::string> Frame() {
    trace.clear();
    h.Step();
    return trace;
  }
  using Names = std::vector<std::string>;
};

}  // namespace

TEST_F(UpdateMgrTest, InstanceLivesOnAPersistentObjectNamedAfterItsClass) {
  EXPECT_EQ(&UpdateMgr::Instance(), &mgr);
  ASSERT_NE(mgr.gameObject(), nullptr);
  EXPECT_EQ(mgr.gameObject()->name, "UpdateMgr");
  EXPECT_EQ(mgr.gameObject()->scene(), h.scenes().dontDestroyOnLoadScene());

  engine::GameObject::Destroy(&mgr);
  // Destroyed counts as empty at once: a fresh object and component.
  UpdateMgr& fresh = UpdateMgr::Instance();
  EXPECT_NE(&fresh, &mgr);
  EXPECT_NE(fresh.gameObject(), mgr.gameObject());
  h.Step();
  EXPECT_EQ(&UpdateMgr::Instance(), &fresh);
}

TEST_F(UpdateMgrTest, AnAdditionTicksFromTheNextFrameInBucketOrder) {
  Ticker a("a", &trace), b("b", &trace), c("c", &trace), lo("lo", &trace), hi("hi", &trace);
  mgr.Add(&a, 2);
  mgr.Add(&b, 2);
  mgr.Add(&hi, 9);   // clamped to 4
  mgr.Add(&lo, -3);  // clamped to 0
  mgr.Add(nullptr, 2);
  mgr.Remove(nullptr);
  EXPECT_EQ(Frame(), Names{});  // the first pass only applies the additions
  EXPECT_EQ(Frame(), (Names{"lo", "a", "b", "hi"}));
  EXPECT_EQ(mgr.ActiveBucket(0).size(), 1u);
  EXPECT_EQ(mgr.ActiveBucket(4).size(), 1u);

  // Added from inside a tick: not this pass, the next.
  a.onTick = [&] {
    mgr.Add(&c, 2);
    a.onTick = nullptr;
  };
  EXPECT_EQ(Frame(), (Names{"lo", "a", "b", "hi"}));
  EXPECT_EQ(Frame(), (Names{"lo", "a", "b", "c", "hi"}));
}

TEST_F(UpdateMgrTest, MembershipEdgeCases) {
  Ticker x("x", &trace), y("y", &trace);
  // Added twice in one frame: once.
  mgr.Add(&x, 2);
  mgr.Add(&x, 2);
  Frame();
  EXPECT_EQ(Frame(), Names{"x"});

  // Removed and added again in the same frame: ticks again from the next frame.
  mgr.Remove(&x);
  mgr.Add(&x, 2);
  EXPECT_EQ(Frame(), Names{});
  EXPECT_EQ(Frame(), Names{"x"});

  // Priorities 1 and 3: twice per frame, bucket 1 first; one removal takes it out of both.
  mgr.Add(&y, 3);
  mgr.Add(&y, 1);
  Frame();
  EXPECT_EQ(Frame(), (Names{"y", "x", "y"}));
  mgr.Remove(&y);
  EXPECT_EQ(Frame(), Names{"x"});
  EXPECT_FALSE(mgr.IsActive(&y));
}

TEST_F(UpdateMgrTest, ARemovalIsHonouredAtOnceAndCancelsAPendingAddition) {
  Ticker a("a", &trace), b("b", &trace), fresh("fresh", &trace);
  mgr.Add(&a, 2);
  mgr.Add(&b, 2);
  Frame();
  // a removes b during the pass: b is not ticked later in that same pass.
  a.onTick = [&] { mgr.Remove(&b); };
  EXPECT_EQ(Frame(), Names{"a"});
  a.onTick = nullptr;
  EXPECT_FALSE(mgr.IsActive(&b));

  // Added then removed before the pass: never ticks.
  mgr.Add(&fresh, 2);
  mgr.Remove(&fresh);
  Frame();
  EXPECT_EQ(Frame(), Names{"a"});
  EXPECT_FALSE(mgr.IsActive(&fresh));
}

TEST_F(UpdateMgrTest, AThrowingRegistrantIsLoggedEveryFrameAndStays) {
  LogCapture cap;
  Ticker bad("bad", &trace), good("good", &trace);
  bad.onTick = [] { throw std::runtime_error("tick failed"); };
  mgr.Add(&bad, 2);
  mgr.Add(&good, 2);
  Frame();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), (Names{"bad", "good"}));
  EXPECT_EQ(cap.Count("tick failed\nexception type: std::runtime_error"), 3);
  EXPECT_TRUE(mgr.IsActive(&bad));

  // With logging off, the same fault writes nothing.
  cap.Clear();
  Log::enabled() = false;
  Frame();
  EXPECT_TRUE(cap.Empty());
}

TEST_F(UpdateMgrTest, ARegistrantDestroyedWithoutRemovalIsNeverTickedAgain) {
  auto a = std::make_unique<Ticker>("a", &trace);
  auto b = std::make_unique<Ticker>("b", &trace);
  auto pending = std::make_unique<Ticker>("pending", &trace);
  Ticker c("c", &trace);
  mgr.Add(a.get(), 2);
  mgr.Add(b.get(), 2);
  mgr.Add(&c, 2);
  Frame();
  // a destroys b in the middle of the pass.
  a->onTick = [&] { b.reset(); };
  EXPECT_EQ(Frame(), (Names{"a", "c"}));
  a->onTick = nullptr;
  mgr.Add(pending.get(), 2);
  pending.reset();
  a.reset();
  EXPECT_EQ(Frame(), Names{"c"});
  EXPECT_EQ(mgr.ActiveBucket(2).size(), 1u);
}

namespace {
class CounterMgr : public UpdatableSingleton<CounterMgr> {
 public:
  int ticks = 0;
  void OnTick() override { ++ticks; }
};
class PlainMgr : public Singleton<PlainMgr> {
 public:
  int value = 0;
};
}  // namespace

TEST_F(UpdateMgrTest, UpdatableSingletonRegistersOnceAtPriorityTwo) {
  CounterMgr& m = CounterMgr::Instance();
  m.Stop();  // never ran Init: nothing
  EXPECT_FALSE(m.IsRegistered());
  m.Init();
  m.Init();
  EXPECT_EQ(mgr.PendingAddBucket(2).size(), 1u);
  h.Step();
  EXPECT_EQ(m.ticks, 0);
  h.Step(3);
  EXPECT_EQ(m.ticks, 3);
  m.Stop();
  h.Step(2);
  EXPECT_EQ(m.ticks, 3);
  m.Init();  // again after Stop
  h.Step(2);
  EXPECT_EQ(m.ticks, 4);
  GameContext::Current().Destroy<CounterMgr>();  // takes it off the lists with it
  h.Step();
  EXPECT_TRUE(mgr.ActiveBucket(2).empty());
}

TEST(SingletonTest, OneInstanceUntilReset) {
  PlainMgr& a = PlainMgr::Instance();
  a.value = 7;
  EXPECT_EQ(&PlainMgr::Instance(), &a);
  EXPECT_TRUE(PlainMgr::HasInstance());
  GameContext::Current().Clear();
  EXPECT_FALSE(PlainMgr::HasInstance());
  EXPECT_EQ(PlainMgr::Instance().value, 0);
}

TEST(ComponentSingletonTest, AFreshEngineStartsWithAnEmptySlot) {
  UpdateMgr* first = nullptr;
  {
    engine::testing::Harness h;
    first = &UpdateMgr::Instance();
    EXPECT_TRUE(UpdateMgr::HasInstance());
  }
  engine::testing::Harness h2;
  EXPECT_FALSE(UpdateMgr::HasInstance());
  UpdateMgr& second = UpdateMgr::Instance();
  EXPECT_EQ(second.gameObject()->name, "UpdateMgr");
  (void)first;
}

TEST(SceneHelpers, ActiveToggleFlipsItsObject) {
  engine::testing::Harness h;
  auto* go = engine::GameObject::Create("Toggle");
  auto* t = go->AddComponent<ActiveToggle>();
  go->AddComponent<EmptyComponent>();
  EXPECT_FALSE(t->isActive);
  t->Toggle();
  EXPECT_TRUE(t->isActive);
  EXPECT_TRUE(go->activeSelf());
  t->Toggle();
  EXPECT_FALSE(go->activeSelf());
  h.Step();
}
