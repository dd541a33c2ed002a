/*
 * Holds posted continuations in a queue kept as a service of the current engine and runs them one
 * at a time, in posting order. The queue is made by the first Post that finds an engine and
 * registers its own frame system, which calls Drain.
 */
#include "platform/MainThread.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/PlatformLog.h"

namespace {

struct Queue {
  explicit Queue(engine::Engine& e) : engine(&e) {
    system = e.AddSystem(engine::FramePhase::Update, [] { MainThread::Drain(); }, -200);
  }
  engine::Engine* engine;
  int system = -1;
  std::mutex mutex;
  std::vector<std::function<void()>> work;
};

void RunOne(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    PlatformLog::Error(std::string("MainThread: a platform continuation failed: ") + e.what());
  } catch (...) {
    PlatformLog::Error("MainThread: a platform continuation failed");
  }
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
  if (!work) return;
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) {
    RunOne(work);
    return;
  }
  Queue& q = e->Service<Queue>();
  std::lock_guard lock(q.mutex);
  q.work.push_back(std::move(work));
}

void MainThread::Drain() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) return;
  Queue* q = e->FindService<Queue>();
  if (!q) return;
  std::vector<std::function<void()>> now;
  {
    std::lock_guard lock(q->mutex);
    // The swap empties the queue under the lock, and the work then runs unlocked, so a
    // continuation may call Post without deadlock.
    now.swap(q->work);
  }
  for (const auto& f : now) RunOne(f);
}
