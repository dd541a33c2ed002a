#pragma once
// Opening a view and tapping a node the way the view suites do it: through the UI manager and the
// injected mouse, then waiting on the clock for the view's animation to end.
//
//   auto* v = viewsteps::Open<UIAwardsView, UIViews::Awards>(*harness, {list});
//   auto* v = viewsteps::Open<UILavaView>(*harness, ViewIds::Lava);          // by id, with an array or none
//   ASSERT_TRUE(viewsteps::Tap(*harness, v->BindObject("close_btn")));
//
// ViewTest (tests/src/view/ViewTestSupport.h) gives both as its own Open and Tap.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Args.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UITesting.h"
#include "src/core/ViewParams.h"
#include "src/core/view/UIMgr.h"

namespace viewsteps {

inline constexpr float kFrame = 1.f / 60.f;
// The longest open animation (the space mission's info view) plays 2.75 s.
inline constexpr float kSettleSeconds = 4.f;

// Steps until the view's open or close animation has ended; false when it still runs after
// kSettleSeconds of game time.
inline bool Settle(engine::testing::Harness& harness, ViewId id, float dt = kFrame) {
  const int frames = static_cast<int>(kSettleSeconds / dt) + 1;
  return harness.StepUntil(
      [id] {
        const ViewControllerBase* c = UIMgr::Instance().GetController(id);
        return !c || !c->IsBusy;
      },
      frames, dt);
}

// After an open: waits for the view's animation, steps one more frame and gives the view, checked to
// be there with every path it binds.
template <class TView>
TView* Shown(engine::testing::Harness& harness, ViewId id, float dt = kFrame) {
  EXPECT_TRUE(Settle(harness, id, dt)) << ViewIdName(id);
  harness.Step(1, dt);
  TView* v = UIMgr::Instance().GetView<TView>(id);
  EXPECT_NE(v, nullptr) << ViewIdName(id);
  if (v)
    for (const std::string& path : v->missingBindings()) ADD_FAILURE() << ViewIdName(id) << " misses " << path;
  return v;
}

// Opens the view by id with an array (the path of data-driven opens and of arrays a test gets
// wrong on purpose), then Shown.
template <class TView>
TView* Open(engine::testing::Harness& harness, ViewId id, const engine::Args& args = {}, float dt = kFrame) {
  EXPECT_TRUE(UIMgr::Instance().OpenView(id, args)) << ViewIdName(id);
  return Shown<TView>(harness, id, dt);
}

// The same open with the view's typed params.
template <class TView, ViewWithParams V>
TView* Open(engine::testing::Harness& harness, const typename V::Params& params, float dt = kFrame) {
  return Open<TView>(harness, V::kId, ViewParams::Pack(params), dt);
}

// What a tap asks of its node besides a rectangle.
enum class Needs { Active, Rect };

// A tap on the centre of an active node through the injected mouse (press, a frame, release, a
// frame), then one more frame. False, and a failure, when the node is missing or hidden (with
// Needs::Rect, a hidden node's place is tapped: what shows there takes the tap).
inline bool Tap(engine::testing::Harness& harness, engine::GameObject* go, float dt = kFrame, Needs needs = Needs::Active) {
  if (!go || (needs == Needs::Active && !go->activeInHierarchy())) {
    ADD_FAILURE() << "cannot tap " << (go ? go->name : std::string("a missing node"));
    return false;
  }
  const auto c = engine::uitest::CenterOf(go);
  if (!c) {
    ADD_FAILURE() << "cannot tap " << go->name << ": it has no rectangle";
    return false;
  }
  auto step = [&harness, dt] { harness.Step(1, dt); };
  engine::uitest::Tap(*c, step);
  step();
  return true;
}

}  // namespace viewsteps
