/*
 * Resumes a coroutine one wait at a time and hands on the exception that ended it: Step rethrows
 * it, StepNoThrow leaves it in the promise, and a nested routine's error surfaces in its owner's
 * co_yield.
 */
#include "engine/routine/Routine.h"

namespace engine {

void Routine::YieldAwaiter::await_resume() const {
  if (auto* w = std::get_if<WaitRoutine>(&promise->wait)) {
    // A wrapper re-yielding another routine's wait is not the owner, so nothing is thrown in it.
    if (w->routine && w->routine->owner_ == promise) {
      if (std::exception_ptr e = w->routine->error()) std::rethrow_exception(e);
    }
  }
}

bool Routine::StepNoThrow() {
  if (done()) return false;
  started_ = true;
  h_.resume();
  return !h_.done();
}

bool Routine::Step() {
  bool running = StepNoThrow();
  if (!running) {
    if (std::exception_ptr e = TakeError()) std::rethrow_exception(e);
  }
  return running;
}

std::exception_ptr Routine::TakeError() {
  if (!h_) return nullptr;
  return std::exchange(h_.promise().error, nullptr);
}

const Wait& Routine::CurrentWait() const {
  static const Wait kNone{NextFrame{}};
  if (!h_ || h_.done() || !started_) return kNone;
  return h_.promise().wait;
}

}  // namespace engine
