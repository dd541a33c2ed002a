/*
 * Runs small coroutines on a RoutineHost and checks what ran in which frame. The coroutines push
 * markers into a shared Trace or bump a counter, and the tests compare the result after each
 * advance, so both order and timing are pinned. Starting a routine runs it up to its first wait at
 * once; after that it moves on only when the test calls h.Step. Expected counts therefore include
 * one run from the start itself plus one per stepped frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHost.h"
#include "engine/testing/Harness.h"
#include "tests/support/LogCapture.h"

using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;
using engine::RoutineHost;
using engine::testing::Harness;

namespace {
using Trace = std::vector<std::string>;

Routine Steps(Trace* t) {
  t->push_back("a");
  co_yield engine::NextFrame{};
  t->push_back("b");
  // Yielding nullptr waits one frame just as NextFrame does: "c" is expected exactly one step
  // after "b".
  co_yield nullptr;
  t->push_back("c");
}

// The marker carries the frame number on resumption, so a wait ending a frame early or late
// changes the string.
Routine Timed(Trace* t, bool real, float seconds) {
  if (real) co_yield engine::WaitRealSeconds{seconds};
  else co_yield engine::WaitSeconds{seconds};
  t->push_back("done@" + std::to_string(engine::Time::frameCount()));
}

// The yield follows the push, so the child ends one frame after its last marker. With n = 0 it
// never yields and finishes in its first step.
Routine Child(Trace* t, int n) {
  for (int i = 0; i < n; ++i) {
    t->push_back("child" + std::to_string(i));
    co_yield engine::NextFrame{};
  }
}

Routine Parent(Trace* t) {
  t->push_back("p0");
  co_yield Child(t, 2);
  t->push_back("p1");
  co_yield Child(t, 0);  // ends at once: no frame lost
  t->push_back("p2");
}

// The throw sits behind a yield, so it happens during a frame step and not inside StartRoutine.
Routine Failing(Trace* t) {
  t->push_back("f0");
  co_yield engine::NextFrame{};
  throw std::runtime_error("routine broke");
}

Routine Catching(Trace* t) {
  try {
    // An exception that ends the nested routine is rethrown here, at the outer routine's co_yield,
    // which is why the try block surrounds the yield.
    co_yield Failing(t);
  } catch (const std::exception& e) {
    t->push_back(std::string("caught:") + e.what());
  }
  t->push_back("after");
}

Routine Forever(int* n) {
  for (;;) {
    ++*n;
    co_yield engine::NextFrame{};
  }
}

// A wrapper advancing an inner routine one step at a time and yielding its waits unchanged.
Routine Wrapper(Routine inner, Trace* t) {
  // Step returns false once the inner routine has finished. If the inner one throws, the exception
  // leaves through this call and "w-end" is never pushed.
  while (inner.Step()) {
    t->push_back("w");
    co_yield inner.CurrentWait();
  }
  t->push_back("w-end");
}

// Members are initialised before the constructor body runs, so the Harness already exists when the
// GameObject and its host are created.
class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() {
    go = GameObject::Create("Host");
    host = go->AddComponent<RoutineHost>();
  }
  Harness h;
  GameObject* go;
  RoutineHost* host;
  Trace t;
};
}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOnePerFrame) {
  RoutineHandle r = host->StartRoutine(Steps(&t));
  EXPECT_EQ(t, (Trace{"a"}));
  EXPECT_TRUE(host->IsRunning(r));
  h.Step();
  EXPECT_EQ(t, (Trace{"a", "b"}));
  h.Step();
  EXPECT_EQ(t, (Trace{"a", "b", "c"}));
  EXPECT_FALSE(host->IsRunning(r));
  EXPECT_FALSE(host->IsRunning(host->StartRoutine(Routine::Empty())));
}

TEST_F(RoutineTest, WaitSecondsIsScaledAndRealSecondsIsNot) {
  engine::Time::SetTimeScale(0.5f);
  host->StartRoutine(Timed(&t, false, 1.f));
  host->StartRoutine(Timed(&t, true, 1.f));
  // Nine steps make 0.9 real seconds but only 0.45 scaled ones, so neither wait is due.
  h.Step(9, 0.1f);
  EXPECT_TRUE(t.empty());
  h.Step(1, 0.1f);  // unscaled 1.0 s at frame 10
  EXPECT_EQ(t, (Trace{"done@10"}));
  h.Step(9, 0.1f);
  EXPECT_EQ(t.size(), 1u);
  h.Step(1, 0.1f);  // scaled 1.0 s at frame 20
  EXPECT_EQ(t, (Trace{"done@10", "done@20"}));
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsAFrame) {
  host->StartRoutine(Timed(&t, false, 0.f));
  EXPECT_TRUE(t.empty());
  h.Step();
  EXPECT_EQ(t, (Trace{"done@1"}));
}

TEST_F(RoutineTest, WaitUntilAndEndOfFrame) {
  bool flag = false;
  int endFrames = 0;
  bool updateSawEnd = false;
  h.engine().AddSystem(engine::FramePhase::Update, [&] { updateSawEnd = endFrames > 0; });
  // The lambda captures nothing and takes pointers as parameters. Parameters are copied into the
  // coroutine frame, while captures would stay in the temporary closure, which is gone by the time
  // the routine resumes.
  host->StartRoutine([](bool* f, Trace* tr) -> Routine {
    co_yield engine::WaitUntil{[f] { return *f; }};
    tr->push_back("until");
  }(&flag, &t));
  host->StartRoutine([](int* n) -> Routine {
    co_yield engine::WaitEndOfFrame{};
    ++*n;
  }(&endFrames));
  EXPECT_EQ(endFrames, 0);
  h.Step();
  EXPECT_EQ(endFrames, 1);  // resumed at the end of the first frame
  // Must be checked after the first step only: endFrames stays at 1, so Update in the next frame
  // sets updateSawEnd to true.
  EXPECT_FALSE(updateSawEnd);
  h.Step(3);
  EXPECT_TRUE(t.empty());
  flag = true;
  h.Step();
  EXPECT_EQ(t, (Trace{"until"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
  host->StartRoutine(Parent(&t));
  EXPECT_EQ(t, (Trace{"p0", "child0"}));
  h.Step();
  EXPECT_EQ(t, (Trace{"p0", "child0", "child1"}));
  h.Step();
  // Child's loop ends in this step, and "p1", the empty child and "p2" all follow within the same
  // frame.
  EXPECT_EQ(t, (Trace{"p0", "child0", "child1", "p1", "p2"}));
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineAndIsLogged) {
  LogCapture logs;
  int ticks = 0;
  RoutineHandle bad = host->StartRoutine(Failing(&t));
  RoutineHandle good = host->StartRoutine(Forever(&ticks));
  h.Step(3);
  EXPECT_FALSE(host->IsRunning(bad));
  EXPECT_TRUE(host->IsRunning(good));
  // One tick from the start plus three frames: the neighbour's exception cost this routine no
  // frame.
  EXPECT_EQ(ticks, 4);
  EXPECT_TRUE(logs.Contains("routine broke"));
  EXPECT_TRUE(logs.Contains("'Host'"));
}

TEST_F(RoutineTest, NestedExceptionReachesTheOuterRoutine) {
  LogCapture logs;
  host->StartRoutine(Catching(&t));
  h.Step();
  EXPECT_EQ(t, (Trace{"f0", "caught:routine broke", "after"}));
  // An exception caught by the outer routine never reaches the host, so nothing is logged.
  EXPECT_FALSE(logs.Contains("routine broke"));
}

TEST_F(RoutineTest, StaleHandleStopsNothing) {
  int b = 0;
  RoutineHandle first = host->StartRoutine(Steps(&t));
  // Steps ends in the second frame; the slot is free by the time the next routine starts.
  h.Step(3);
  ASSERT_FALSE(host->IsRunning(first));
  RoutineHandle second = host->StartRoutine(Forever(&b));
  EXPECT_EQ(second.slot, first.slot);  // the slot came back...
  host->StopRoutine(first);            // ...but the old handle no longer names it
  h.Step();
  EXPECT_TRUE(host->IsRunning(second));
  EXPECT_EQ(b, 2);
  host->StopRoutine(second);
  EXPECT_FALSE(host->IsRunning(second));
  h.Step();
  EXPECT_EQ(b, 2);
}

TEST_F(RoutineTest, StopAllAndStopFromInsideARoutine) {
  int a = 0, b = 0;
  host->StartRoutine(Forever(&a));
  host->StartRoutine(Forever(&b));
  EXPECT_EQ(host->runningCount(), 2);
  host->StartRoutine([](RoutineHost* hst) -> Routine {
    co_yield engine::NextFrame{};
    hst->StopAllRoutines();  // stops itself too
    co_yield engine::NextFrame{};
    ADD_FAILURE() << "resumed after being stopped";
  }(host));
  h.Step(3);
  // One tick at the start and one in the first frame, where both counters run before the
  // later-started routine stops everything. The other two frames add nothing.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(host->runningCount(), 0);

  // Stopped inside its first step, before it had a handle: a nested routine that ends at once
  // must not carry it on.
  bool ranOn = false;
  RoutineHandle r = host->StartRoutine([](RoutineHost* hst, bool* flag) -> Routine {
    hst->StopAllRoutines();
    co_yield Routine::Empty();
    *flag = true;
  }(host, &ranOn));
  EXPECT_FALSE(host->IsRunning(r));
  h.Step();
  EXPECT_FALSE(ranOn);
}

TEST_F(RoutineTest, DestroyedOrDeactivatedHostEndsItsRoutines) {
  int a = 0;
  RoutineHandle r = host->StartRoutine(Forever(&a));
  go->SetActive(false);
  EXPECT_FALSE(host->IsRunning(r));
  h.Step();
  EXPECT_EQ(a, 1);
  {
    LogCapture logs;
    // A refused start is reported as a handle that tests false.
    EXPECT_FALSE(host->StartRoutine(Forever(&a)));  // an inactive host starts nothing
  }
  go->SetActive(true);
  int b = 0;
  r = host->StartRoutine(Forever(&b));
  host->SetEnabled(false);  // disabling only the component keeps them
  h.Step();
  // The second tick came while the component was disabled.
  EXPECT_EQ(b, 2);
  GameObject::Destroy(go);
  h.Step(2);
  EXPECT_EQ(b, 2);
}

TEST_F(RoutineTest, WrapperReyieldsInnerWaitsUnchanged) {
  host->StartRoutine(Wrapper(Parent(&t), &t));
  // p0, then the inner's nested Child is re-yielded and driven by the scheduler.
  EXPECT_EQ(t, (Trace{"p0", "w", "child0"}));
  h.Step();
  EXPECT_EQ(t, (Trace{"p0", "w", "child0", "child1"}));
  h.Step();
  // Only two "w" markers appear although the first child spans two frames: the wrapper steps
  // Parent once per yield of Parent's own, and the host drives the yielded children.
  EXPECT_EQ(t, (Trace{"p0", "w", "child0", "child1", "p1", "w", "p2", "w-end"}));

  Trace t2;
  engine::Time::SetTimeScale(1.f);
  host->StartRoutine(Wrapper(Timed(&t2, false, 0.5f), &t2));
  // No frame passes between the start and this read, so the 0.5 s wait ends five steps of 0.1 s
  // later.
  int start = engine::Time::frameCount();
  h.Step(5, 0.1f);
  EXPECT_EQ(t2, (Trace{"w", "done@" + std::to_string(start + 5), "w-end"}));
}

TEST_F(RoutineTest, WrapperSeesInnerException) {
  LogCapture logs;
  Trace w;
  host->StartRoutine(Wrapper(Failing(&t), &w));
  h.Step(2);
  // The first inner step yields and gives "w"; the second throws out of Step, so the wrapper ends
  // without "w-end" and the host logs the message.
  EXPECT_EQ(w, (Trace{"w"}));
  EXPECT_TRUE(logs.Contains("routine broke"));
}

// A stepping wrapper (the way a task pool runs its routines) between the host and a routine whose
// nested routine throws: the exception belongs to the wrapped routine, at its own co_yield.
TEST_F(RoutineTest, NestedExceptionThroughAWrapperReachesTheWrappedRoutine) {
  LogCapture logs;
  Trace w;
  RoutineHandle r = host->StartRoutine(Wrapper(Catching(&t), &w));
  h.Step();
  EXPECT_EQ(t, (Trace{"f0", "caught:routine broke", "after"}));
  // "w-end" shows that the exception did not surface at the wrapper's own co_yield; its next
  // inner.Step resumed Catching, which handled it and finished normally.
  EXPECT_EQ(w, (Trace{"w", "w-end"}));
  EXPECT_FALSE(host->IsRunning(r));
  // Has to come before the second half, which logs the same text into the same capture.
  EXPECT_FALSE(logs.Contains("routine broke"));

  // Not caught there: the wrapped routine ends with it, and the wrapper meets it at Step, where
  // it can clean up before the host logs it.
  Trace w2;
  bool sawAtStep = false;
  auto uncaught = [](Trace* t) -> Routine {
    co_yield Failing(t);
    t->push_back("not reached");
  };
  // Only Step is inside the try block, and co_yield stays outside, so the flag proves that the
  // exception came out of Step.
  auto guard = [](Routine inner, Trace* w, bool* saw) -> Routine {
    for (;;) {
      bool more = false;
      try {
        more = inner.Step();
      } catch (...) {
        *saw = true;
        // Rethrowing ends the guard as well and lets the host log the error.
        throw;
      }
      if (!more) co_return;
      w->push_back("w");
      co_yield inner.CurrentWait();
    }
  };
  Trace t2;
  r = host->StartRoutine(guard(uncaught(&t2), &w2, &sawAtStep));
  h.Step(2);
  EXPECT_EQ(t2, (Trace{"f0"}));
  EXPECT_EQ(w2, (Trace{"w"}));
  EXPECT_TRUE(sawAtStep);
  EXPECT_FALSE(host->IsRunning(r));
  EXPECT_TRUE(logs.Contains("routine broke"));
}
