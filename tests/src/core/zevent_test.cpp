/*
 * Checks the event hub and the typed layer over it. Handlers are registered under an event id and
 * an owner, DispatchEvent walks the entries of one id in order of registration, and removal is by
 * owner. Many tests change the entries while a walk is running, where a removed entry has to stay
 * in place, inert, until the walk is over. The second half sends payload structs with Send,
 * receives them with On and mixes them with raw argument arrays, which Unpack turns back into
 * structs. Registrations belong to the current GameContext, and the exact entry counts need an
 * event that starts without any.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Format.h"
#include "src/core/GameContext.h"
#include "src/core/GameEventIdFwd.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnExcuteBubbleFuncOver.h"
#include "src/core/ids/event/OnLevelChange.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/event/OnShowMain.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/event/RequestGameBusyCount.h"
#include "src/player/items/ItemId.h"
#include "tests/support/LogCapture.h"

namespace {

// Owner and handler in one. The two counters tell which of its methods ran, and seen keeps the
// first argument of each OnEvent call.
struct Listener {
  virtual ~Listener() = default;
  int calls = 0;
  int otherCalls = 0;
  std::vector<int> seen;
  void OnEvent(const engine::Args& a) {
    ++calls;
    // A dispatch without arguments is recorded as -1, the fallback for a missing slot.
    seen.push_back(engine::ArgAt<int>(a, 0, -1));
  }
  void OnOther(const engine::Args&) { ++otherCalls; }
};

class ZEventTest : public ::testing::Test {
 protected:
  // The event most tests use; its name also appears in the expected log texts.
  static constexpr GameEventId E = GameEventIds::OnMainPop;
};

}  // namespace

TEST(GameEventIdNames, IdsReadAsTheirNamesAndOtherNumbersAsDigits) {
  EXPECT_EQ(GameEventIdName(GameEventIds::None), "None");
  EXPECT_EQ(GameEventIdName(GameEventIds::OnExcuteBubbleFuncOver), "OnExcuteBubbleFuncOver");
  EXPECT_EQ(GameEventIdName(GameEventIds::RequestGameBusyCount), "RequestGameBusyCount");
  // Numbers outside the enum, above or below, must still give readable text.
  EXPECT_EQ(GameEventIdName(static_cast<GameEventId>(1000)), "1000");
  EXPECT_EQ(GameEventIdName(static_cast<GameEventId>(-1)), "-1");
  // In log lines an id reads as its name.
  EXPECT_EQ(engine::FormatComposite("{0}", engine::Args{std::any(GameEventIds::OnAddProp)}), "OnAddProp");
}

TEST_F(ZEventTest, SameOwnerAndHandlerTwiceRunsTwiceAndOneUnregisterRemovesAll) {
  Listener l;
  // Equal registrations are not merged: the pair entered twice runs twice, so the 5 sent below is
  // seen two times.
  ZEventSystem::Register(E, &l, ZeventHandler(&l, &Listener::OnEvent));
  ZEventSystem::Register(E, &l, ZeventHandler(&l, &Listener::OnEvent));
  ZEventSystem::Register(E, &l, ZeventHandler(&l, &Listener::OnOther));
  ZEventSystem::DispatchEvent(E, engine::Args{std::any(5)});
  EXPECT_EQ(l.calls, 2);
  EXPECT_EQ(l.otherCalls, 1);
  EXPECT_EQ(l.seen, (std::vector<int>{5, 5}));

  ZEventSystem::Unregister(E, &l);
  // Unregister disables the handlers but leaves the entries in the list, hence 0 handlers and 3
  // entries. Code that wants to know whether anyone listens has to ask for handlers.
  EXPECT_EQ(ZEventSystem::HandlerCount(E), 0u);
  EXPECT_EQ(ZEventSystem::EntryCount(E), 3u);  // inert until the next dispatch
  // Nobody is called in this dispatch, but the sweep at its end drops the three inert entries.
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(l.calls, 2);
  EXPECT_EQ(ZEventSystem::EntryCount(E), 0u);
}

TEST_F(ZEventTest, UnregisterTouchesOnlyItsOwnerAndEventAndNullOwnerClearsTheEvent) {
  Listener a, b;
  ZEventSystem::Register(E, &a, ZeventHandler(&a, &Listener::OnEvent));
  ZEventSystem::Register(E, &b, ZeventHandler(&b, &Listener::OnEvent));
  ZEventSystem::Register(GameEventIds::OnRefreshMain, &a, ZeventHandler(&a, &Listener::OnOther));
  ZEventSystem::Unregister(E, &a);
  ZEventSystem::DispatchEvent(E);
  // The removal above named E only, so the entry of a under this other event still runs.
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  EXPECT_EQ(a.calls, 0);
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(a.otherCalls, 1);

  // A null owner stands for everyone here and removes b as well; in Register a null owner is
  // simply ignored.
  ZEventSystem::Unregister(E, nullptr);
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(b.calls, 1);
  ZEventSystem::Unregister(GameEventIds::OnShowMain, &a);  // no list: nothing happens
  ZEventSystem::DispatchEvent(GameEventIds::OnShowMain);
}

TEST_F(ZEventTest, RegistrationFaults) {
  LogCapture cap;
  Listener owner, other;
  ZEventSystem::Register(E, nullptr, ZeventHandler(&owner, &Listener::OnEvent));
  // A null pointer that still has a type must be turned away just like the bare nullptr above.
  ZEventSystem::Register(E, static_cast<Listener*>(nullptr), ZeventHandler(&owner, &Listener::OnEvent));
  EXPECT_TRUE(cap.Empty());  // null owner: silent

  ZEventSystem::Register(E, &owner, ZeventHandler());
  // The handler is bound to other while owner is named as the one who registers. Such an entry
  // could not be matched to the object it calls, so it is refused and nothing is stored.
  ZEventSystem::Register(E, &owner, ZeventHandler(&other, &Listener::OnEvent));
  ASSERT_EQ(cap.Size(), 2u);
  EXPECT_EQ(cap.Lines()[0].level, engine::LogLevel::Error);
  // Compared letter for letter, spelling included, so any change to the message has to be made
  // here too.
  EXPECT_EQ(cap.Lines()[0].text, "ZEventSystem.Regist failed, eventType:OnMainPop obj:(anonymous namespace)::Listener, no event handler");
  EXPECT_EQ(cap.Lines()[1].text,
            "ZEventSystem.Regist failed, eventType:OnMainPop obj:(anonymous namespace)::Listener, obj and event handler "
            "not compatiable");
  EXPECT_EQ(ZEventSystem::EntryCount(E), 0u);
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(other.calls, 0);

  // A callable naming its owner as target is accepted.
  int hits = 0;
  // A lambda has no object of its own to compare with the owner, so the target is given beside it.
  ZEventSystem::Register(E, &owner, ZeventHandler(&owner, [&hits](const engine::Args&) { ++hits; }));
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(hits, 1);
}

TEST_F(ZEventTest, ChangesDuringADispatch) {
  // A handler that unregisters itself runs once; one registered during the dispatch runs in it;
  // several removals in one dispatch are all honoured.
  Listener self, late, victim1, victim2, survivor;
  std::vector<std::string> order;
  // The entries stand as self, v1, s, v2 when the walk starts, and this first handler adds late at
  // the end. With self, v1 and v2 marked as removed, the rest of the walk reaches s and then late.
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
  // Five entries were made and three removed. Erasing them during the walk would have shifted the
  // ones still to be visited.
  EXPECT_EQ(ZEventSystem::EntryCount(E), 2u);  // swept after the dispatch

  order.clear();
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(order, (std::vector<std::string>{"s", "late"}));
}

TEST_F(ZEventTest, NestedDispatchOfTheSameEventSkipsNobody) {
  // The inner dispatch must not take entries out from under the outer walk.
  Listener first, second, third;
  // Lets only the first call start the inner dispatch, so the recursion ends even if first were
  // called again.
  int depth = 0;
  ZEventSystem::Register(E, &first, ZeventHandler(&first, [&](const engine::Args&) {
    ++first.calls;
    // Removed before the inner dispatch, which therefore passes over it. If the inner dispatch
    // swept the entry on its way out, second would move to index 0 and third to index 1, and the
    // outer walk, going on at index 1, would miss second.
    ZEventSystem::Unregister(E, &first);
    if (depth++ == 0) ZEventSystem::DispatchEvent(E);
  }));
  ZEventSystem::Register(E, &second, ZeventHandler(&second, &Listener::OnEvent));
  ZEventSystem::Register(E, &third, ZeventHandler(&third, &Listener::OnEvent));
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(first.calls, 1);
  // One call from the inner walk and one from the outer.
  EXPECT_EQ(second.calls, 2);
  EXPECT_EQ(third.calls, 2);
  // The entry of first is gone once the outermost dispatch has finished.
  EXPECT_EQ(ZEventSystem::EntryCount(E), 2u);
}

TEST_F(ZEventTest, AThrowingHandlerIsLoggedAndTheNextStillRuns) {
  LogCapture cap;
  Listener bad, good;
  ZEventSystem::Register(E, &bad, ZeventHandler(&bad, [](const engine::Args&) { throw std::runtime_error("boom"); }));
  // Not derived from std::exception, so there is no message to read and the log says unknown
  // exception.
  ZEventSystem::Register(E, &bad, ZeventHandler(&bad, [](const engine::Args&) { throw 42; }));
  ZEventSystem::Register(E, &good, ZeventHandler(&good, &Listener::OnEvent));
  EXPECT_NO_THROW(ZEventSystem::DispatchEvent(E));
  EXPECT_EQ(good.calls, 1);
  ASSERT_EQ(cap.Size(), 2u);
  EXPECT_EQ(cap.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(cap.Lines()[0].text, "ZEventSystem.Dispatch failed, eventType OnMainPop\nboom\nexception type: std::runtime_error");
  // Only the beginning is fixed; the text after the last newline is not compared.
  EXPECT_EQ(cap.Lines()[1].text.rfind("ZEventSystem.Dispatch failed, eventType OnMainPop\nunknown exception\n", 0), 0u);
  // Still registered: the next dispatch fails the same way.
  ZEventSystem::DispatchEvent(E);
  // Two failing handlers in each of two dispatches. A throw does not cost a handler its
  // registration.
  EXPECT_EQ(cap.Count("ZEventSystem.Dispatch failed"), 4);
  // With logging off nothing is written, registration faults included.
  cap.Clear();
  Log::enabled() = false;
  ZEventSystem::DispatchEvent(E);
  ZEventSystem::Register(E, &good, ZeventHandler());
  EXPECT_TRUE(cap.Empty());
  // One call for each of the three dispatches: switching the log off silences the report, not the
  // catching of exceptions.
  EXPECT_EQ(good.calls, 3);
}

TEST_F(ZEventTest, NoArgumentDispatchUsesOneSharedEmptyArray) {
  Listener l;
  std::vector<const engine::Args*> got;
  // Keeps the address and not a copy, so that the identity of the array can be compared
  // afterwards.
  ZEventSystem::Register(E, &l, ZeventHandler(&l, [&](const engine::Args& a) { got.push_back(&a); }));
  ZEventSystem::DispatchEvent(E);
  ZEventSystem::DispatchEvent(E);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[0], &ZEventSystem::EmptyArgs());
  EXPECT_TRUE(ZEventSystem::EmptyArgs().empty());
  ZEventSystem::DispatchEvent(GameEventIds::OnLevelChange);  // nobody registered: silent
}

TEST_F(ZEventTest, RegistrationsLiveInTheCurrentContext) {
  Listener outer, inner;
  ZEventSystem::Register(E, &outer, ZeventHandler(&outer, &Listener::OnEvent));
  {
    // Becomes the current context for this block; at its end the outer one is current again with
    // its registration intact.
    GameContext fresh;
    EXPECT_EQ(ZEventSystem::EntryCount(E), 0u);
    ZEventSystem::Register(E, &inner, ZeventHandler(&inner, &Listener::OnEvent));
    // Reaches inner only, which is why both counters end at 1.
    ZEventSystem::DispatchEvent(E);
  }
  ZEventSystem::DispatchEvent(E);
  EXPECT_EQ(outer.calls, 1);
  EXPECT_EQ(inner.calls, 1);
  EXPECT_EQ(ZEventSystem::EntryCount(E), 1u);
}

TEST_F(ZEventTest, AHandlerCaptureThatUnregistersWhileItsContextGoesAwayIsSafe) {
  // The capture's destructor runs while the context's registry is destroyed.
  struct Leaver {
    // Calls back into the hub from inside its own teardown, through both ways of removing entries.
    ~Leaver() {
      ZEventSystem::UnregisterOwner(this);
      ZEventSystem::Unregister(GameEventIds::OnMainPop, this);
    }
  };
  {
    GameContext fresh;
    // Declared after the context and so destroyed before it: the entries outlive their owner here,
    // and the teardown must not read through the owner pointer.
    Listener l;
    // Two events, so one capture is destroyed while the hub has another list to deal with.
    for (GameEventId id : {GameEventIds::OnMainPop, GameEventIds::OnRefreshMain}) {
      // The local pointer ends with each pass of the loop, which leaves the handler's capture as
      // the last holder. The destructor therefore runs when the context drops the handler.
      auto leaver = std::make_shared<Leaver>();
      ZEventSystem::Register(id, &l, ZeventHandler(&l, [leaver](const engine::Args&) {}));
    }
  }
  // Getting here without a crash is the whole check.
  SUCCEED();
}

// ---------------------------------------------------------------- typed events

namespace {
using namespace GameEvents;

// What does not compile: a handler of another payload, a payload with the wrong field types, a
// struct that is not a payload.
template <class E, class F>
concept Registrable = requires(Listener* owner, F fn) {
  GameEvents::On<E>(owner, fn);
};
// Builds the payload with braces, so wrong field types and too many values make the concept false
// instead of breaking the build.
template <class E, class... A>
concept Sendable = requires(A... a) {
  GameEvents::Send(E{a...});
};
static_assert(Registrable<OnPaySuccess, void (*)(const OnPaySuccess&)>);
static_assert(!Registrable<OnPaySuccess, void (*)(const OnAddProp&)>);
// A handler for raw arrays has to go through ZEventSystem::Register; the typed call does not take
// it.
static_assert(!Registrable<OnPaySuccess, void (*)(const engine::Args&)>);
static_assert(Sendable<OnPaySuccess, int, int>);
static_assert(!Sendable<OnPaySuccess, std::string, int>);
static_assert(!Sendable<OnAddProp, int, int>);  // the item is an ItemId, not a number
static_assert(!Event<Listener>);

// Sends `sent`, receives it through a typed handler and through a raw one.
template <class E>
std::pair<std::optional<E>, engine::Args> RoundTrip(const E& sent) {
  Listener typed, raw;
  std::optional<E> got;
  engine::Args array;
  // Stays empty if the typed handler is never called, which the callers check before they read the
  // fields.
  On<E>(&typed, [&got](const E& e) { got = e; });
  ZEventSystem::Register(E::kId, &raw, ZeventHandler(&raw, [&array](const engine::Args& a) { array = a; }));
  Send(sent);
  // The null owner removes both handlers at once. They hold references to locals of this function
  // and must not run after it returns.
  ZEventSystem::Unregister(E::kId, nullptr);
  return {got, array};
}
}  // namespace

TEST_F(ZEventTest, TypedPayloadsTravelAsTheirArgumentArrays) {
  {
    auto [got, array] = RoundTrip(OnPaySuccess{12, 7});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->product, 12);
    EXPECT_EQ(got->seller, 7);
    ASSERT_EQ(array.size(), 2u);
    // Each field takes one slot in order of declaration, so {12, 7} travels as two separate ints
    // that a raw handler can read by index.
    EXPECT_TRUE(engine::ArgIs<int>(array, 0) && engine::ArgIs<int>(array, 1));
  }
  {
    auto [got, array] = RoundTrip(OnAddProp{ItemId::Coin, 500});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->item, ItemId::Coin);
    EXPECT_EQ(got->count, 500);
    EXPECT_EQ(engine::ArgAt<ItemId>(array, 0), ItemId::Coin);
  }
  {
    auto [got, array] = RoundTrip(OnMainShopCoin{glm::vec3(1.f, 2.f, 3.f), 30, true});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->screenPoint, glm::vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(got->coins, 30);
    EXPECT_TRUE(got->blockInput);
    EXPECT_EQ(array.size(), 3u);
  }
  {
    // A struct inside a payload is not spread out: the whole PopParam sits in slot 0, with its own
    // argument list inside it.
    PopParam pop;
    pop.text = "LifeFullHintDesc";
    pop.isKey = true;
    pop.args = engine::Args{std::any(3)};
    auto [got, array] = RoundTrip(OnMainPop{pop});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->pop.text, "LifeFullHintDesc");
    EXPECT_TRUE(got->pop.isKey);
    EXPECT_EQ(engine::ArgAt<int>(got->pop.args, 0), 3);
    EXPECT_TRUE(engine::ArgIs<PopParam>(array, 0));
  }
  {
    auto [got, array] = RoundTrip(OnVideoAdOver{"v_free_coin"});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->placement, "v_free_coin");
    EXPECT_EQ(engine::ArgAt<std::string>(array, 0), "v_free_coin");
  }
  // An optional field is a slot sent or left out.
  {
    auto [got, array] = RoundTrip(OnRefreshTeamMsg{});
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->reload.has_value());
    // No slot is sent for an unset field, so a receiver can tell not given from false.
    EXPECT_TRUE(array.empty());
  }
  {
    auto [got, array] = RoundTrip(OnRefreshTeamMsg{true});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->reload, true);
    EXPECT_EQ(array.size(), 1u);
  }
}

TEST_F(ZEventTest, TypedHandlersReadRawArraysByTheArgumentRules) {
  // What raw senders put in the array: numbers of another type, an enum's number, a C string; a
  // short array leaves the fields' defaults.
  auto pay = Unpack<OnPaySuccess>(engine::Args{std::any(12L), std::any(7.0)});
  ASSERT_TRUE(pay);
  EXPECT_EQ(pay->product, 12);
  EXPECT_EQ(pay->seller, 7);
  // The item arrives as its plain number, and with only one slot sent count keeps its default of
  // 0.
  auto prop = Unpack<OnAddProp>(engine::Args{std::any(static_cast<int>(ItemId::Life))});
  ASSERT_TRUE(prop);
  EXPECT_EQ(prop->item, ItemId::Life);
  EXPECT_EQ(prop->count, 0);
  auto video = Unpack<OnVideoAdOver>(engine::Args{std::any("v_get_life")});
  ASSERT_TRUE(video);
  EXPECT_EQ(video->placement, "v_get_life");
  auto busy = Unpack<RequestGameBusyTime>(engine::Args{std::any(0.6)});
  ASSERT_TRUE(busy);
  // The double 0.6 is narrowed to float, so the comparison allows for rounding.
  EXPECT_FLOAT_EQ(busy->seconds, 0.6f);
  // A slot that is there but holds nothing counts as missing, and boardPoint keeps its default.
  auto combo = Unpack<OnShowCombo>(engine::Args{std::any(3), std::any()});
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->count, 3);
  EXPECT_EQ(combo->boardPoint, glm::vec3(0.f));
  // An empty array is valid too and gives a payload made of defaults; being too short is never an
  // error here.
  auto none = Unpack<OnPaySuccess>(ZEventSystem::EmptyArgs());
  ASSERT_TRUE(none);
  EXPECT_EQ(none->product, 0);
}

TEST_F(ZEventTest, AMalformedArrayIsLoggedAndSkipsOnlyTheTypedHandlers) {
  // One bad array and the reason expected in the log. The first two hold a wrong type, in slot 0
  // and in slot 1; the third has one slot more than the payload has fields.
  struct Case {
    engine::Args args;
    const char* problem;
  } cases[] = {
      {engine::Args{std::any(std::string("GiftPackage1")), std::any(3)}, "argument 0 holds std::string, expected int"},
      {engine::Args{std::any(3), std::any(glm::vec3(0.f))},
       "argument 1 holds glm::vec<3, float, (glm::qualifier)0>, expected int"},
      {engine::Args{std::any(1), std::any(2), std::any(3)}, "3 arguments, expected at most 2"},
  };
  for (const Case& c : cases) {
    // A new context and capture for each case, so the handlers and log lines of one case don't
    // count in the next.
    GameContext fresh;
    LogCapture cap;
    Listener typed, raw;
    int typedCalls = 0;
    On<OnPaySuccess>(&typed, [&typedCalls](const OnPaySuccess&) { ++typedCalls; });
    // Takes the array as it is, so the mismatch with the payload does not concern it.
    ZEventSystem::Register(GameEventIds::OnPaySuccess, &raw, ZeventHandler(&raw, &Listener::OnOther));
    EXPECT_NO_THROW(ZEventSystem::DispatchEvent(GameEventIds::OnPaySuccess, c.args));
    EXPECT_EQ(typedCalls, 0) << c.problem;
    EXPECT_EQ(raw.otherCalls, 1) << c.problem;
    // One line from the typed handler; the raw one has nothing to report.
    ASSERT_EQ(cap.Size(), 1u) << c.problem;
    EXPECT_EQ(cap.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(cap.Lines()[0].text,
              std::string("GameEvents.Unpack failed, eventType:OnPaySuccess obj:(anonymous namespace)::Listener, ") + c.problem);
  }
  // A pointer of another type is refused too, not read.
  int other = 0;
  std::string problem;
  // Called directly, Unpack returns empty and gives the reason through the out parameter, here
  // without any event or owner in the text.
  EXPECT_FALSE(Unpack<OnHorizonScrollEmpty>(engine::Args{std::any(&other)}, &problem));
  EXPECT_EQ(problem, "argument 0 holds int*, expected UIHorizonScrollWidget*");
}

TEST_F(ZEventTest, SeveralRemovalsDuringATypedDispatchAllHold) {
  Listener first, victim1, victim2, survivor, late;
  std::vector<std::string> order;
  // Runs first and changes the list under the walk: it removes itself, victim1 and both entries of
  // victim2, then adds late. Only the survivor and late remain to be visited.
  On<OnVideoAdOver>(&first, [&](const OnVideoAdOver& e) {
    order.push_back("first:" + e.placement);
    ZEventSystem::Unregister(GameEventIds::OnVideoAdOver, &first);
    ZEventSystem::Unregister(GameEventIds::OnVideoAdOver, &victim1);
    // One call covers the raw and the typed entry, as both are stored under the same owner.
    ZEventSystem::UnregisterOwner(&victim2);
    On<OnVideoAdOver>(&late, [&](const OnVideoAdOver& e) { order.push_back("late:" + e.placement); });
  });
  On<OnVideoAdOver>(&victim1, [&](const OnVideoAdOver&) { order.push_back("v1"); });
  On<OnVideoAdOver>(&survivor, [&](const OnVideoAdOver& e) { order.push_back("s:" + e.placement); });
  ZEventSystem::Register(GameEventIds::OnVideoAdOver, &victim2,
                         ZeventHandler(&victim2, [&](const engine::Args&) { order.push_back("v2"); }));
  On<OnVideoAdOver>(&victim2, [&](const OnVideoAdOver&) { order.push_back("v2 typed"); });

  Send(OnVideoAdOver{"v_a"});
  EXPECT_EQ(order, (std::vector<std::string>{"first:v_a", "s:v_a", "late:v_a"}));
  // Six entries were made, four of them removed: first, victim1 and the two of victim2.
  EXPECT_EQ(ZEventSystem::EntryCount(GameEventIds::OnVideoAdOver), 2u);
  order.clear();
  Send(OnVideoAdOver{"v_b"});
  EXPECT_EQ(order, (std::vector<std::string>{"s:v_b", "late:v_b"}));
}

TEST_F(ZEventTest, TypedRegistrationKeepsTheHubsOwnerRules) {
  LogCapture cap;
  struct Widget {
    // Differs from the counts sent below, so a handler that never ran would show.
    int count = -1;
    // The method has the same name as the payload and hides it inside this struct, so the payload
    // type is written with its namespace.
    void OnAddProp(const GameEvents::OnAddProp& e) { count = e.count; }
  } widget;
  On<GameEvents::OnAddProp>(static_cast<Widget*>(nullptr), [](const GameEvents::OnAddProp&) {});
  // The member function form must check the owner as well, before it binds the method to it.
  On<GameEvents::OnAddProp>(static_cast<Widget*>(nullptr), &Widget::OnAddProp);
  EXPECT_TRUE(cap.Empty());
  EXPECT_EQ(ZEventSystem::EntryCount(GameEventIds::OnAddProp), 0u);

  // The cast gives the null a type from which the overload can be chosen. It has to be refused
  // now, as an empty handler, and not wrapped into a callable that fails at dispatch.
  On<GameEvents::OnAddProp>(&widget, static_cast<void (Widget::*)(const GameEvents::OnAddProp&)>(nullptr));
  EXPECT_EQ(cap.Count("no event handler"), 1);
  On<GameEvents::OnAddProp>(&widget, &Widget::OnAddProp);
  Send(GameEvents::OnAddProp{ItemId::Life, 4});
  EXPECT_EQ(widget.count, 4);
  // Typed handlers are ordinary entries of the hub, so the untyped removal takes them off and the
  // 5 sent next does not arrive.
  ZEventSystem::Unregister(GameEventIds::OnAddProp, &widget);
  Send(GameEvents::OnAddProp{ItemId::Life, 5});
  EXPECT_EQ(widget.count, 4);
}
