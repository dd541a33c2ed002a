/*
 * Exercises the engine loop, its clock and application events, then launch option parsing, paths,
 * random ranges and event callbacks. Tests that need an engine construct a Harness, which makes
 * its engine the current one. The static Time, Paths and GameObject calls then work against that
 * engine, and stepping the harness moves the manual clock and runs frames. Option parsing and
 * Event are tested without an engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"

using engine::FramePhase;
using engine::Time;
using engine::testing::Harness;

TEST(Engine, PhasesRunInOrderAndSystemsByOrder) {
  Harness h;
  auto& e = h.engine();
  std::vector<std::string> seen;
  // Listed from last phase to first, so the ascending result below can only come from the phase
  // values and not from the order of registration.
  const FramePhase phases[] = {FramePhase::EndOfFrame, FramePhase::Render, FramePhase::BeforeRender, FramePhase::Tweens,
                               FramePhase::Routines, FramePhase::LateUpdate, FramePhase::Update, FramePhase::Input};
  for (FramePhase p : phases) e.AddSystem(p, [&seen, p] { seen.push_back(std::to_string(static_cast<int>(p))); });
  // Registered after the other Update system, yet its order of -5 puts it ahead of the one with
  // the default order.
  e.AddSystem(FramePhase::Update, [&] { seen.push_back("1-early"); }, -5);
  h.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "1-early", "1", "2", "3", "4", "5", "6", "7"}));
}

TEST(Engine, SystemChangesDuringAPhaseAreDeferred) {
  Harness h;
  auto& e = h.engine();
  int a = 0, b = 0, c = 0;
  int idC = 0;
  e.AddSystem(FramePhase::Update, [&] {
    ++a;
    // Adds and removes on the first pass only; otherwise every frame would register one more
    // counter and b would not be 1 after the second step.
    if (a == 1) {
      e.AddSystem(FramePhase::Update, [&] { ++b; });
      e.RemoveSystem(idC);
    }
  });
  // Registered after the system that removes it, so its turn comes later in the same pass. The
  // lambda above reads idC by reference, which is why assigning it here, before the first step, is
  // early enough.
  idC = e.AddSystem(FramePhase::Update, [&] { ++c; });
  h.Step();
  EXPECT_EQ(b, 0);  // added during the pass: next frame
  EXPECT_EQ(c, 0);  // removed during the pass: skipped at once
  h.Step();
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 0);
}

TEST(Engine, ManualClockDrivesTime) {
  Harness h;
  EXPECT_EQ(Time::frameCount(), 0);
  auto utc0 = Time::UtcNow();
  h.Step(10, 0.1f);
  EXPECT_EQ(Time::frameCount(), 10);
  EXPECT_NEAR(Time::time(), 1.0, 1e-5);
  EXPECT_NEAR(Time::deltaTime(), 0.1, 1e-6);
  Time::SetTimeScale(0.5f);
  h.Step(2, 0.1f);
  // The scale applies only to time that passes after it is set: 1.0 + 2 * 0.1 * 0.5 = 1.1, while
  // unscaled time gets the full 0.2 and reaches 1.2.
  EXPECT_NEAR(Time::time(), 1.1, 1e-5);
  EXPECT_NEAR(Time::unscaledTime(), 1.2, 1e-5);
  EXPECT_NEAR(Time::deltaTime(), 0.05, 1e-6);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1, 1e-6);
  // The UTC clock follows unscaled time, so it has moved 1.2 s and not 1.1 s.
  EXPECT_NEAR(std::chrono::duration<double>(Time::UtcNow() - utc0).count(), 1.2, 1e-3);
  h.clock().SetLocalOffset(std::chrono::hours(8));
  EXPECT_EQ(Time::Now() - Time::UtcNow(), std::chrono::hours(8));
  // Several advances before one frame add up.
  h.clock().Advance(0.25);
  h.clock().Advance(0.25);
  h.engine().RunFrame();
  EXPECT_NEAR(Time::unscaledDeltaTime(), 0.5, 1e-6);
}

TEST(Engine, FreshEnginePerTestAndCurrent) {
  engine::Engine* first;
  {
    Harness h;
    first = &h.engine();
    EXPECT_EQ(&engine::Engine::Current(), first);
    {
      Harness inner;
      // The newest harness supplies the current engine; when it ends, the outer engine is current
      // again.
      EXPECT_EQ(&engine::Engine::Current(), &inner.engine());
    }
    EXPECT_EQ(&engine::Engine::Current(), first);
  }
  // With the last harness gone there is no current engine: the OrNull lookup gives null and
  // creating an object throws.
  EXPECT_EQ(engine::Engine::CurrentOrNull(), nullptr);
  EXPECT_THROW(engine::GameObject::Create("NoEngine"), std::logic_error);
}

TEST(Engine, AppEventsReachCallbacks) {
  Harness h;
  std::vector<std::string> seen;
  h.engine().onApplicationPause.Add([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
  h.engine().onApplicationFocus.Add([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
  h.engine().onApplicationQuit.Add([&] { seen.push_back("quit"); });
  h.engine().SetApplicationPaused(true);
  // A repeated state is not reported again, and neither is a second quit, so seven notifications
  // give only four entries.
  h.engine().SetApplicationPaused(true);
  h.engine().SetApplicationFocus(false);
  h.engine().SetApplicationPaused(false);
  h.engine().NotifyQuit();
  h.engine().NotifyQuit();
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "blur", "resume", "quit"}));
}

TEST(LaunchOptions, Parse) {
  struct Case {
    std::vector<std::string> args;
    bool headless;
    int frames, w, h;
    std::string capture, dataDir;
    size_t errors;
  };
  const Case cases[] = {
      {{}, false, -1, 540, 960, "", "", 0},
      {{"--headless", "--frames", "120", "--capture", "out.png"}, true, 120, 540, 960, "out.png", "", 0},
      {{"--data-dir=/tmp/x", "--window", "320x200"}, false, -1, 320, 200, "", "/tmp/x", 0},
      {{"--frames", "abc", "--window", "0x5"}, false, -1, 540, 960, "", "", 2},
      {{"--frames"}, false, -1, 540, 960, "", "", 1},
      {{"--window", "800X600", "--frames=-3"}, false, -1, 800, 600, "", "", 1},
  };
  // A bad value adds one error and leaves its field at the default: "abc" and "0x5" give two
  // errors and keep -1 frames and 540x960. A flag without its value counts as an error too. Good
  // options still apply beside bad ones, as 800X600 does next to the rejected -3.
  for (const auto& c : cases) {
    auto o = engine::LaunchOptions::Parse(c.args);
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
    EXPECT_EQ(o.headless, c.headless);
    EXPECT_EQ(o.frames, c.frames);
    EXPECT_EQ(o.width, c.w);
    EXPECT_EQ(o.height, c.h);
    EXPECT_EQ(o.capture, c.capture);
    EXPECT_EQ(o.dataDir, c.dataDir);
    EXPECT_EQ(o.errors.size(), c.errors);
  }
  auto o = engine::LaunchOptions::Parse({"--level-editor", "--headless"});
  EXPECT_TRUE(o.Has("--level-editor"));
}

TEST(Paths, DataDirIsTheEngines) {
  Harness h;
  EXPECT_EQ(engine::Paths::DataDir(), h.dataDir());
  EXPECT_FALSE(engine::Paths::AssetsDir().empty());
}

TEST(Random, RangesAndSeed) {
  Harness h;
  engine::Random::Seed(7);
  std::vector<int> first;
  for (int i = 0; i < 200; ++i) {
    // The int overload leaves out its upper bound, so 3 to 6 yields 3, 4 or 5; the float overload
    // may return its upper bound.
    int v = engine::Random::Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    first.push_back(v);
    float f = engine::Random::Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
  }
  // An empty or reversed int range returns the first argument.
  EXPECT_EQ(engine::Random::Range(5, 5), 5);
  EXPECT_EQ(engine::Random::Range(5, 2), 5);
  engine::Random::Seed(7);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(engine::Random::Range(3, 6), first[static_cast<size_t>(i)]);
    // Repeats the float draw of the first pass to keep the same sequence of calls; without it the
    // int draws could fall out of step with the recorded ones.
    engine::Random::Range(1.f, 2.f);
  }
}

// A call runs over the callbacks there were when it began, with few callbacks and with many: one
// added during it waits for the next call, one removed during it is skipped.
TEST(Event, ACallSeesTheCallbacksItBeganWith) {
  for (const int count : {3, 12}) {
    engine::Event<int> event;
    std::vector<int> calls;
    int last = 0;
    bool added = false;
    event.Add([&](int) {  // first: removes the last callback and adds one
      // Runs on both calls, so the second one removes an id that is already gone, which must have
      // no effect.
      event.Remove(last);
      if (!added) event.Add([&calls](int) { calls.push_back(100); });
      added = true;
    });
    // Each pass overwrites last, so it ends up as the id of callback count - 1. With count 3 the
    // first call records 0, 1 and the second 0, 1, 100.
    for (int i = 0; i < count; ++i) last = event.Add([&calls, i](int) { calls.push_back(i); });
    event.Invoke(1);
    std::vector<int> want;
    for (int i = 0; i < count - 1; ++i) want.push_back(i);
    EXPECT_EQ(calls, want) << count << " callbacks: the removed one skipped, the added one waits";
    calls.clear();
    event.Invoke(2);
    want.push_back(100);
    EXPECT_EQ(calls, want) << count << " callbacks";
  }
}
