/*
 * Runs coroutines on pooled FrameTask objects and checks when they advance, when they end and when
 * the task returns to its pool. The routines write to a shared trace through gTrace while the
 * harness steps frames, so most tests compare the trace with an expected order. A FrameTaskRef
 * goes by generation as well as by object, which stops an old ref from touching a task that has
 * been handed out again. Later tests cover the two hosts, shared runs, done flags and exceptions.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Args.h"
#include "engine/routine/Routine.h"
#include "engine/testing/Harness.h"
#include "src/core/FrameTask.h"
#include "tests/support/LogCapture.h"

namespace {

// Points at the running fixture's trace from SetUp to TearDown. The routines are free functions
// and have no other way to reach it; advancing one outside that span would dereference null.
std::vector<std::string>* gTrace = nullptr;

// co_return makes this a coroutine that does not suspend, so it finishes within its first advance.
engine::Routine Instant() {
  gTrace->push_back("instant");
  co_return;
}

// Yields n times and writes n + 1 entries: with n = 2, s0 comes inside Run, s1 after one frame and
// s-end after two. The name is taken by value because the body outlives the call that created it.
engine::Routine Steps(std::string name, int n) {
  for (int i = 0; i < n; ++i) {
    gTrace->push_back(name + std::to_string(i));
    co_yield engine::NextFrame{};
  }
  gTrace->push_back(name + "-end");
}

engine::Routine Timed(float seconds) {
  gTrace->push_back("wait");
  co_yield engine::WaitSeconds{seconds};
  gTrace->push_back("waited");
}

// Lets a routine reach its own ref. That ref exists only once Start has returned, so StopsItself
// yields before using it.
FrameTaskRef* gSelf = nullptr;
engine::Routine StopsItself() {
  gTrace->push_back("a");
  co_yield nullptr;
  gTrace->push_back("b");
  gSelf->Stop();
  // Stop does not cut the code already running; the routine goes on to this yield and is not
  // resumed after it.
  co_yield nullptr;
  gTrace->push_back("never");
}

// Looks at the flag once per frame, so the flag must stay valid until the routine ends.
engine::Routine WaitFlag(DoneFlag* flag) {
  while (!flag->IsDone()) co_yield nullptr;
  gTrace->push_back("flag done");
}

class FrameTaskTest : public ::testing::Test {
 protected:
  void SetUp() override { gTrace = &trace; }
  void TearDown() override { gTrace = nullptr; }
  engine::testing::Harness h;
  std::vector<std::string> trace;
  using Names = std::vector<std::string>;
};

}  // namespace

TEST_F(FrameTaskTest, ARoutineThatEndsAtOnceIsBackInThePoolBeforeRunReturns) {
  FrameTask* task = Pool<FrameTask>::Get();
  // Counted after Get took the task out, so idle + 1 later means that the task gave itself back.
  const auto idle = TypePool::IdleCount<FrameTask>();
  FrameTaskRef ref = task->Run(Instant());
  EXPECT_EQ(trace, Names{"instant"});
  EXPECT_FALSE(ref.IsRunning());
  EXPECT_FALSE(task->IsRunning());
  EXPECT_EQ(TypePool::IdleCount<FrameTask>(), idle + 1);
  ref.Stop();  // after the end: nothing
  // The late Stop must not release the task a second time, which would put one object in the pool
  // twice.
  EXPECT_EQ(TypePool::IdleCount<FrameTask>(), idle + 1);

  // An empty routine ends the same way.
  FrameTaskRef empty = FrameTask::Start(engine::Routine::Empty());
  EXPECT_FALSE(empty.IsRunning());
}

TEST_F(FrameTaskTest, RunsFrameByFrameAndPassesWaitsThrough) {
  FrameTaskRef steps = FrameTask::Start(Steps("s", 2));
  EXPECT_EQ(trace, Names{"s0"});  // first step inside Run
  EXPECT_TRUE(steps.IsRunning());
  h.Step();
  EXPECT_EQ(trace, (Names{"s0", "s1"}));
  h.Step();
  EXPECT_EQ(trace, (Names{"s0", "s1", "s-end"}));
  EXPECT_FALSE(steps.IsRunning());

  trace.clear();
  FrameTaskRef timed = FrameTask::Start(Timed(0.5f));
  h.Step(20, 0.02f);  // 0.4 s
  EXPECT_EQ(trace, Names{"wait"});
  EXPECT_TRUE(timed.IsRunning());
  // 30 steps of 0.02 s make 0.6 s in total, past the 0.5 s wait.
  h.Step(10, 0.02f);
  EXPECT_EQ(trace, (Names{"wait", "waited"}));
  EXPECT_FALSE(timed.IsRunning());
}

TEST_F(FrameTaskTest, RunOnARunningTaskStartsNothing) {
  FrameTask* task = Pool<FrameTask>::Get();
  FrameTaskRef first = task->Run(Steps("first", 3));
  // The task is busy, so the call returns a ref to the run in progress. No "second0" may appear in
  // the trace, so the refused routine's body must not start either.
  FrameTaskRef second = task->Run(Steps("second", 3));
  EXPECT_EQ(first.generation(), second.generation());
  h.Step(5);
  EXPECT_EQ(trace, (Names{"first0", "first1", "first2", "first-end"}));
}

TEST_F(FrameTaskTest, AStaleRefCannotStopTheNextUsersRoutine) {
  FrameTaskRef old = FrameTask::Start(Steps("old", 1));
  // Fetched while the ref is live, because the test needs the bare address to recognise the object
  // when the pool hands it out again.
  FrameTask* task = old.Get();
  h.Step();  // old ends; its task goes back to the pool
  EXPECT_FALSE(old);
  // Drain the pool's queue until the same object comes back to a new user.
  std::vector<FrameTask*> others;
  FrameTask* reused = nullptr;
  while ((reused = Pool<FrameTask>::Get()) != task) others.push_back(reused);
  trace.clear();
  // Both refs now concern the same object, and the generation is what tells them apart.
  FrameTaskRef next = reused->Run(Steps("next", 2));
  old.Stop();  // the old owner's late cancel
  EXPECT_TRUE(next.IsRunning());
  h.Step(3);
  EXPECT_EQ(trace, (Names{"next0", "next1", "next-end"}));
  // Gives back the tasks drained above so that the pool is not left short.
  for (FrameTask* t : others) Pool<FrameTask>::Release(t);
}

TEST_F(FrameTaskTest, StopEndsTheRoutineAndReturnsTheTask) {
  FrameTaskRef ref = FrameTask::Start(Steps("s", 5));
  const auto idle = TypePool::IdleCount<FrameTask>();
  h.Step();
  ref.Stop();
  ref.Stop();  // twice is harmless
  EXPECT_EQ(TypePool::IdleCount<FrameTask>(), idle + 1);
  h.Step(3);
  EXPECT_EQ(trace, (Names{"s0", "s1"}));

  // Stopped from inside its own routine: never advanced again.
  trace.clear();
  FrameTaskRef self = FrameTask::Start(StopsItself());
  // Start has already run the routine to its first yield; the pointer must be in place before the
  // next frame, where Stop is called through it.
  gSelf = &self;
  h.Step(3);
  gSelf = nullptr;
  EXPECT_EQ(trace, (Names{"a", "b"}));
  EXPECT_FALSE(self.IsRunning());
}

TEST_F(FrameTaskTest, ASceneSwitchCutsSceneTasksButNotPersistentOnes) {
  // The last argument picks the host: false runs under SceneTaskHost and true under AppTaskHost.
  FrameTaskRef scene = FrameTask::Start(Steps("scene", 5), false);
  FrameTaskRef app = FrameTask::Start(Steps("app", 5), true);
  EXPECT_EQ(SceneTaskHost::Instance().gameObject()->name, "SceneTaskHost");
  EXPECT_EQ(AppTaskHost::Instance().gameObject()->name, "AppTaskHost");
  SceneTaskHost::Instance().StopAll();
  h.Step(2);
  // Both first entries come from Start itself; the two frames after StopAll advance the app
  // routine alone.
  EXPECT_EQ(trace, (Names{"scene0", "app0", "app1", "app2"}));
  // The cut task stays marked running until its owner stops it, which gives it back.
  EXPECT_TRUE(scene.IsRunning());
  scene.Stop();
  EXPECT_FALSE(scene.IsRunning());
  app.Stop();
}

// Waits for the inner routine to end and then records the name, so the trace shows when a waiter
// was let go.
engine::Routine Mark(engine::Routine inner, std::string name) {
  co_yield std::move(inner);
  gTrace->push_back(name);
}

TEST_F(FrameTaskTest, WaitersOfASharedTaskShareOneRunThatOutlivesThem) {
  // Shared by the waiters and owned by none of them, so the run it refers to can outlast any one
  // waiter. `make` is called when the slot has no live run.
  FrameTaskRef slot;
  int made = 0;
  auto make = [&made] {
    ++made;
    return Steps("job", 3);
  };
  FrameTaskRef first = FrameTask::Start(Mark(WaitSharedTask(&slot, make), "first"));
  FrameTaskRef second = FrameTask::Start(Mark(WaitSharedTask(&slot, make), "second"));
  EXPECT_EQ(made, 1);  // the second waiter joined the running task
  EXPECT_TRUE(slot.IsRunning());
  // A waiter that gives up leaves the task running for the others.
  first.Stop();
  // The limit of 60 makes a stuck waiter a failed assertion instead of an endless loop. "first" is
  // missing from the expected trace because its routine was stopped while waiting.
  ASSERT_TRUE(h.StepUntil([&] { return !second.IsRunning(); }, 60));
  EXPECT_EQ(trace, (Names{"job0", "job1", "job2", "job-end", "second"}));
  EXPECT_FALSE(slot.IsRunning());
  // Once it has ended, the next wait starts a new run.
  trace.clear();
  FrameTaskRef third = FrameTask::Start(Mark(WaitSharedTask(&slot, make), "third"));
  // The ended run is not reused: the slot is filled again by a second call to `make`.
  EXPECT_EQ(made, 2);
  ASSERT_TRUE(h.StepUntil([&] { return !third.IsRunning(); }, 60));
  EXPECT_EQ(trace.back(), "third");
}

TEST_F(FrameTaskTest, AWaiterSeesAFlagSetByItsDisposedOwner) {
  DoneFlag* flag = Pool<DoneFlag>::Get();
  EXPECT_FALSE(flag->IsDone());
  FrameTaskRef waiter = FrameTask::Start(WaitFlag(flag));
  h.Step(2);
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(waiter.IsRunning());
  flag->SetDone();  // the owner, as it is disposed mid-animation
  h.Step();
  EXPECT_EQ(trace, Names{"flag done"});
  EXPECT_FALSE(waiter.IsRunning());
  Pool<DoneFlag>::Release(flag);
  EXPECT_EQ(Pool<DoneFlag>::Get(), flag);
  // Release clears the done mark, so the next user does not find the flag already set.
  EXPECT_FALSE(flag->IsDone());

  ResultFlag<std::string>* rf = Pool<ResultFlag<std::string>>::Get();
  rf->SetResult("payload");
  rf->SetDone();
  Pool<ResultFlag<std::string>>::Release(rf);
  // Reading through rf after Release relies on the pool keeping the object alive. The payload must
  // be cleared along with the mark, or the next user could read it.
  EXPECT_FALSE(rf->IsDone());
  EXPECT_EQ(rf->GetResult(), "");

  int called = 0;
  ActionWrapper w{[&] { ++called; }};
  // The wrapper is copied into the std::any; the lambda captures `called` by reference, so running
  // the copy still counts here.
  engine::Args args{std::any(w)};
  engine::ArgAt<ActionWrapper>(args, 0).action();
  EXPECT_EQ(called, 1);
}

namespace {
engine::Routine Throws() {
  gTrace->push_back("throw");
  co_yield nullptr;
  throw std::runtime_error("task broke");
}
// The nested routine's exception surfaces at the co_yield that waits for it. With catchIt false it
// is thrown on and leaves the task's own routine.
engine::Routine YieldsThrowing(bool catchIt) {
  try {
    co_yield Throws();
  } catch (const std::exception& e) {
    if (!catchIt) throw;
    gTrace->push_back(std::string("caught:") + e.what());
  }
  // Placed after the handler because C++ does not allow a coroutine to suspend inside a catch
  // block.
  co_yield nullptr;
  gTrace->push_back("went on");
}
}  // namespace

TEST_F(FrameTaskTest, AnExceptionInANestedRoutineReachesTheTasksRoutineOrEndsTheTask) {
  FrameTaskRef caught = FrameTask::Start(YieldsThrowing(true));
  h.Step(3);
  EXPECT_EQ(trace, (Names{"throw", "caught:task broke", "went on"}));
  EXPECT_FALSE(caught.IsRunning());

  trace.clear();
  LogCapture logs;
  FrameTaskRef uncaught = FrameTask::Start(YieldsThrowing(false));
  const auto idle = TypePool::IdleCount<FrameTask>();
  h.Step(3);
  EXPECT_EQ(trace, Names{"throw"});
  EXPECT_FALSE(uncaught.IsRunning());
  // An uncaught exception ends the task like a normal finish: the task returns to the pool, the
  // scene host no longer counts it, and the message reaches the log.
  EXPECT_EQ(TypePool::IdleCount<FrameTask>(), idle + 1);
  EXPECT_EQ(SceneTaskHost::Instance().runningCount(), 0);
  EXPECT_TRUE(logs.Contains("task broke"));
}
