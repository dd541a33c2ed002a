#include "src/core/FrameTask.h"

#include <utility>

FrameTaskRef::FrameTaskRef(FrameTask* task) : task_(task), generation_(task ? task->generation() : 0) {}

FrameTask* FrameTaskRef::Get() const {
  return task_ && task_->generation() == generation_ ? task_ : nullptr;
}

bool FrameTaskRef::IsRunning() const {
  FrameTask* t = Get();
  return t && t->IsRunning();
}

void FrameTaskRef::Stop() {
  if (FrameTask* t = Get()) t->Stop();
}

FrameTaskRef FrameTask::Start(engine::Routine routine, bool persistent) {
  return Pool<FrameTask>::Get()->Run(std::move(routine), persistent);
}

engine::RoutineHost* FrameTask::HostIfAlive(bool persistent) {
  if (persistent) return AppTaskHost::InstanceIfAlive();
  return SceneTaskHost::InstanceIfAlive();
}

FrameTaskRef FrameTask::Run(engine::Routine routine, bool persistentFlag) {
  FrameTaskRef self(this);
  if (running) return self;
  running = true;
  persistent = persistentFlag;
  engine::RoutineHost& host =
      persistent ? static_cast<engine::RoutineHost&>(AppTaskHost::Instance()) : SceneTaskHost::Instance();
  const uint32_t gen = generation_;
  engine::RoutineHandle h = host.StartRoutine(Wrapper(this, gen, std::move(routine)));
  // A routine that ended within its first step has already given this task back.
  if (generation_ == gen && running) handle = h;
  return self;
}

void FrameTask::Stop() {
  if (!running) return;
  running = false;
  // From inside the routine's own step the wrapper ends by itself right after; stopping it from
  // under its feet is left to nobody.
  if (handle && !stepping_) {
    if (engine::RoutineHost* host = HostIfAlive(persistent)) host->StopRoutine(handle);
  }
  handle = {};
  Pool<FrameTask>::Release(this);
}

void FrameTask::Dispose() {
  handle = {};
  running = false;
  persistent = false;
  stepping_ = false;
  ++generation_;
  if (generation_ == 0) generation_ = 1;
}

engine::Routine FrameTask::Wrapper(FrameTask* task, uint32_t gen, engine::Routine routine) {
  if (routine.done()) {
    if (task->generation_ == gen) task->Stop();
    co_return;
  }
  // Clears the stepping mark after a step, unless the task went on to another use meanwhile.
  struct StepMark {
    FrameTask* task;
    uint32_t gen;
    explicit StepMark(FrameTask* t, uint32_t g) : task(t), gen(g) { task->stepping_ = true; }
    ~StepMark() {
      if (task->generation_ == gen) task->stepping_ = false;
    }
  };
  while (task->generation_ == gen && task->running) {
    bool more;
    try {
      StepMark mark(task, gen);
      more = routine.Step();
    } catch (...) {
      // The routine ended with an exception: the task is over (back in the pool), and the host
      // logs the exception as this routine's end.
      if (task->generation_ == gen && task->running) {
        task->handle = {};
        task->Stop();
      }
      throw;
    }
    if (task->generation_ != gen || !task->running) co_return;  // stopped from inside the routine
    if (!more) {
      task->handle = {};
      task->Stop();
      co_return;
    }
    co_yield routine.CurrentWait();
  }
}
