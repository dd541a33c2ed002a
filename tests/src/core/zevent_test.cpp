#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "src/core/GameEventId.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "tests/support/LogCapture.h"

namespace {

struct Listener {
  virtual ~Listener() = default;
  int calls = 0;
  int otherCalls = 0;
  std::vector<int> seen;
  void OnEvent(const engine::Args& a) {
    ++calls;
    seen.push_back(engine::ArgAt<int>(a, 0, -1));
  }
  void OnOther(const engine::Args&) { ++otherCalls; }
};

class ZEventTest : public ::testing::Test {
 protected:
  void SetUp() override { ZEventSystem::ResetForTests(); }
  void TearDown() override { ZEventSystem::ResetForTests(); }
  static constexpr GameEventId E = GameEventId::OnMainPop;
};

}  // namespace

TEST(GameEventIdTable, NumbersAndNamesFollowTheTable) {
  EXPECT_EQ(kGameEventIdCount, 95u);
  struct {
    GameEventId id;
    int number;
    const char* name;
  } cases[] = {
      {GameEventId::None, 0, "None"},
      {GameEventId::OnVideoAdOver, 4, "OnVideoAdOver"},
      {GameEventId::OnMainPop, 19, "OnMainPop"},
      {GameEventId::ShowSpaceMissionRank, 46, "ShowSpaceMissionRank"},
      {GameEventId::OnFestvalActivityStateChange, 47, "OnFestvalActivityStateChange"},
      {GameEventId::OnExcuteBubbleFuncOver, 74, "OnExcuteBubbleFuncOver"},
      {GameEventId::FlyGameStar, 90, "FlyGameStar"},
      {GameEventId::RequestGameBusyCount, 94, "RequestGameBusyCount"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.id), c.number) << c.name;
    EXPECT_EQ(GameEventIdName(c.id), c.name);
  }
  EXPECT_EQ(GameEventIdName(static_cast<GameEventId>(95)), "95");
  // In log lines an id reads as its name.
  EXPECT_EQ(engine::FormatComposite("{0}", engine::Args{std::any(GameEventId::OnAddProp)}), "OnAddProp");
}

TEST_F(ZEventTest, SameOwnerAndHandlerTwiceRunsTwiceAndOneUnregisterRemovesAll) {
  Listener l;
  ZEventSystem::Register(E, &l, ZeventHandler(&l, &Listener::OnEvent));
  ZEventSystem::Register(E, &l, ZeventHandler(&l, &Listener::OnEvent));
  ZEventSystem::Register(E, &l, ZeventHandler(&l, &Listener::OnOther));
  ZEventSystem::DispatchEvent(E, engine::Args{std::any(5)});
  EXPECT_EQ(l.calls, 2);
  EXPECT_EQ(l.otherCalls, 1);
  EXPECT_EQ(l.seen, (std::vector<int>{5, 5}));

  ZEventSystem::Unregister(E, &l);
  EXPECT_EQ(ZEventSystem::HandlerCount(E), 0u);
  EXPECT_EQ(ZEventSystem::EntryCount(E), 3u);  // inert until the next dispatch
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(l.calls, 2);
  EXPECT_EQ(ZEventSystem::EntryCount(E), 0u);
}

TEST_F(ZEventTest, UnregisterTouchesOnlyItsOwnerAndEventAndNullOwnerClearsTheEvent) {
  Listener a, b;
  ZEventSystem::Register(E, &a, ZeventHandler(&a, &Listener::OnEvent));
  ZEventSystem::Register(E, &b, ZeventHandler(&b, &Listener::OnEvent));
  ZEventSystem::Register(GameEventId::OnRefreshMain, &a, ZeventHandler(&a, &Listener::OnOther));
  ZEventSystem::Unregister(E, &a);
  ZEventSystem::DispatchEvent(E);
  ZEventSystem::DispatchEvent(GameEventId::OnRefreshMain);
  EXPECT_EQ(a.calls, 0);
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(a.otherCalls, 1);

  ZEventSystem::Unregister(E, nullptr);
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(b.calls, 1);
  ZEventSystem::Unregister(GameEventId::OnShowMain, &a);  // no list: nothing happens
  ZEventSystem::DispatchEvent(GameEventId::OnShowMain);
}

TEST_F(ZEventTest, RegistrationFaults) {
  LogCapture cap;
  Listener owner, other;
  ZEventSystem::Register(E, nullptr, ZeventHandler(&owner, &Listener::OnEvent));
  ZEventSystem::Register(E, static_cast<Listener*>(nullptr), ZeventHandler(&owner, &Listener::OnEvent));
  EXPECT_TRUE(cap.Empty());  // null owner: silent

  ZEventSystem::Register(E, &owner, ZeventHandler());
  ZEventSystem::Register(E, &owner, ZeventHandler(&other, &Listener::OnEvent));
  ASSERT_EQ(cap.Size(), 2u);
  EXPECT_EQ(cap.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(cap.Lines()[0].text, "ZEventSystem.Regist failed, eventType:OnMainPop obj:(anonymous namespace)::Listener, no event handler");
  EXPECT_EQ(cap.Lines()[1].text,
            "ZEventSystem.Regist failed, eventType:OnMainPop obj:(anonymous namespace)::Listener, obj and event handler "
            "not compatiable");
  EXPECT_EQ(ZEventSystem::EntryCount(E), 0u);
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(other.calls, 0);

  // A callable naming its owner as target is accepted.
  int hits = 0;
  ZEventSystem::Register(E, &owner, ZeventHandler(&owner, [&hits](const engine::Args&) { ++hits; }));
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(hits, 1);
}

TEST_F(ZEventTest, ChangesDuringADispatch) {
  // A handler that unregisters itself runs once; one registered during the dispatch runs in it;
  // several removals in one dispatch are all honoured.
  Listener self, late, victim1, victim2, survivor;
  std::vector<std::string> order;
  ZEventSystem::Register(E, &self, ZeventHandler(&self, [&](const engine::Args&) {
    order.push_back("self");
    ZEventSystem::Unregister(E, &self);
    ZEventSystem::Unregister(E, &victim1);
    ZEventSystem::Unregister(E, &victim2);
    ZEventSystem::Register(E, &late, ZeventHandler(&late, [&](const engine::Args&) { order.push_back("late"); }));
  }));
  ZEventSystem::Register(E, &victim1, ZeventHandler(&victim1, [&](const engine::Args&) { order.push_back("v1"); }));
  ZEventSystem::Register(E, &survivor, ZeventHandler(&survivor, [&](const engine::Args&) { order.push_back("s"); }));
  ZEventSystem::Register(E, &victim2, ZeventHandler(&victim2, [&](const engine::Args&) { order.push_back("v2"); }));

  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(order, (std::vector<std::string>{"self", "s", "late"}));
  EXPECT_EQ(ZEventSystem::EntryCount(E), 2u);  // swept after the dispatch

  order.clear();
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(order, (std::vector<std::string>{"s", "late"}));
}

TEST_F(ZEventTest, NestedDispatchOfTheSameEventSkipsNobody) {
  // The inner dispatch must not take entries out from under the outer walk.
  Listener first, second, third;
  int depth = 0;
  ZEventSystem::Register(E, &first, ZeventHandler(&first, [&](const engine::Args&) {
    ++first.calls;
    ZEventSystem::Unregister(E, &first);
    if (depth++ == 0) ZEventSystem::DispatchEvent(E);
  }));
  ZEventSystem::Register(E, &second, ZeventHandler(&second, &Listener::OnEvent));
  ZEventSystem::Register(E, &third, ZeventHandler(&third, &Listener::OnEvent));
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 2);
  EXPECT_EQ(third.calls, 2);
  EXPECT_EQ(ZEventSystem::EntryCount(E), 2u);
}

TEST_F(ZEventTest, AThrowingHandlerIsLoggedAndTheNextStillRuns) {
  LogCapture cap;
  Listener bad, good;
  ZEventSystem::Register(E, &bad, ZeventHandler(&bad, [](const engine::Args&) { throw std::runtime_error("boom"); }));
  ZEventSystem::Register(E, &bad, ZeventHandler(&bad, [](const engine::Args&) { throw 42; }));
  ZEventSystem::Register(E, &good, ZeventHandler(&good, &Listener::OnEvent));
  EXPECT_NO_THROW(ZEventSystem::DispatchEvent(E));
  EXPECT_EQ(good.calls, 1);
  ASSERT_EQ(cap.Size(), 2u);
  EXPECT_EQ(cap.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(cap.Lines()[0].text, "ZEventSystem.Dispatch failed, eventType OnMainPop\nboom\nexception type: std::runtime_error");
  EXPECT_EQ(cap.Lines()[1].text.rfind("ZEventSystem.Dispatch failed, eventType OnMainPop\nunknown exception\n", 0), 0u);
  // Still registered: the next dispatch fails the same way.
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(cap.Count("ZEventSystem.Dispatch failed"), 4);
  // With logging off nothing is written, registration faults included.
  cap.Clear();
  Log::enabled = false;
  ZEventSystem::DispatchEvent(E);
  ZEventSystem::Register(E, &good, ZeventHandler());
  EXPECT_TRUE(cap.Empty());
  EXPECT_EQ(good.calls, 3);
}

TEST_F(ZEventTest, NoArgumentDispatchUsesOneSharedEmptyArray) {
  Listener l;
  std::vector<const engine::Args*> got;
  ZEventSystem::Register(E, &l, ZeventHandler(&l, [&](const engine::Args& a) { got.push_back(&a); }));
  ZEventSystem::DispatchEvent(E);
  ZEventSystem::DispatchEvent(E);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[0], &ZEventSystem::EmptyArgs());
  EXPECT_TRUE(ZEventSystem::EmptyArgs().empty());
  ZEventSystem::DispatchEvent(GameEventId::OnLevelChange);  // nobody registered: silent
}
