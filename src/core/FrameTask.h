#pragma once
// Routines run through pooled handles on one of two long-lived hosts.
//
//   FrameTaskRef task = FrameTask::Start(FadeIn(view), false);   // Pool::Get + Run
//   ...
//   task.Stop();          // through a stale ref (the routine ended, the handle was reused) a no-op
//   task.Reset();
//
// A routine started with persistent = false runs on SceneTaskHost and ends at the next scene
// switch; persistent = true runs on AppTaskHost and survives it. The routine's first step runs
// inside Run. When the routine ends, or Stop is called, the FrameTask goes back to the pool; the
// pool may hand it to the next caller at once, which is why callers keep a FrameTaskRef (task +
// generation) rather than the FrameTask itself.
#include <cstdint>
#include <functional>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHost.h"
#include "src/core/Pools.h"
#include "src/core/Singleton.h"

// Runs the routines of screens and views; the scene switcher stops them all on a scene change.
class SceneTaskHost : public ComponentSingleton<SceneTaskHost, engine::RoutineHost> {
 public:
  // Stops every routine on this host. The FrameTask handles of those routines are not touched.
  void StopAll() { StopAllRoutines(); }
};

// Runs routines that must outlive a scene change.
class AppTaskHost : public ComponentSingleton<AppTaskHost, engine::RoutineHost> {};

class FrameTask;

// A FrameTask as one user holds it. Reads empty once that use is over.
class FrameTaskRef {
 public:
  FrameTaskRef() = default;
  explicit FrameTaskRef(FrameTask* task);

  // The task while it still belongs to this use, else nullptr.
  FrameTask* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  // Running, and still this use's routine.
  bool IsRunning() const;
  // Stops this use's routine; does nothing when it already ended or was stopped.
  void Stop();
  void Reset() {
    task_ = nullptr;
    generation_ = 0;
  }
  uint32_t generation() const { return generation_; }

 private:
  FrameTask* task_ = nullptr;
  uint32_t generation_ = 0;
};

class FrameTask : public Pool<FrameTask> {
 public:
  // Pool<FrameTask>::Get() + Run.
  static FrameTaskRef Start(engine::Routine routine, bool persistent = false);

  // Starts `routine` on the host chosen by `persistent`. On a task that is already running this
  // does nothing (the routine is dropped) and returns a ref to the running use.
  FrameTaskRef Run(engine::Routine routine, bool persistent = false);
  // Stops the routine and gives the task back to the pool; nothing when not running.
  void Stop();

  bool IsRunning() const { return running; }
  bool IsPersistent() const { return persistent; }
  // Changes each time the task goes back to the pool.
  uint32_t generation() const { return generation_; }
  engine::RoutineHandle routineHandle() const { return handle; }

  // The disposal step the pool runs on release.
  void Dispose();

 private:
  static engine::Routine Wrapper(FrameTask* task, uint32_t generation, engine::Routine routine);
  static engine::RoutineHost* HostIfAlive(bool persistent);

  engine::RoutineHandle handle;
  bool running = false;
  bool persistent = false;
  uint32_t generation_ = 1;
  bool stepping_ = false;  // the wrapper is inside a step of the routine right now
};

// One shared task and its waiters: starts `make()` as a persistent task in `slot` unless one runs
// there already, then waits until that task ends. The task finishes even when a waiter stops
// waiting; every waiter meanwhile waits for the same run. `slot` must outlive the wait.
//   engine::Routine Mgr::JoinTask() { return WaitSharedTask(&joinTask_, [] { return JoinBody(); }); }
template <class Make>
engine::Routine WaitSharedTask(FrameTaskRef* slot, Make make) {
  if (!slot->IsRunning()) *slot = FrameTask::Start(make(), true);
  const FrameTaskRef task = *slot;
  while (task.IsRunning()) co_yield engine::NextFrame{};
}

// A pooled completion flag: the side doing the work calls SetDone; waiters poll IsDone.
//   DoneFlag* flag = Pool<DoneFlag>::Get(); ... Pool<DoneFlag>::Release(flag);
class DoneFlag {
 public:
  virtual ~DoneFlag() = default;
  bool IsDone() const { return done; }
  void SetDone() { done = true; }
  virtual void Dispose() { done = false; }

 protected:
  bool done = false;
};

// A completion flag that also carries a result: Pool<ResultFlag<T>>::Get().
template <typename T>
class ResultFlag : public DoneFlag {
 public:
  const T& GetResult() const { return result; }
  void SetResult(T value) { result = std::move(value); }
  void Dispose() override {
    done = false;
    result = T{};
  }

 private:
  T result{};
};

// A callback carried inside a view's argument array.
struct ActionWrapper {
  std::function<void()> action;
};
