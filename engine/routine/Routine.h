#pragma once
// Routines: C++20 coroutines that yield wait values, resumed once per frame by a RoutineHost.
//
//   engine::Routine Blink(engine::Ref<engine::GameObject> go) {
//     for (int i = 0; i < 3; ++i) {
//       if (!go) co_return;
//       go->SetActive(!go->activeSelf());
//       co_yield engine::WaitSeconds{0.5f};     // game time (scaled)
//     }
//     co_yield engine::NextFrame{};             // or co_yield nullptr;
//     co_yield engine::WaitRealSeconds{1.f};    // unscaled time
//     co_yield engine::WaitUntil{[] { return ready; }};
//     co_yield engine::WaitEndOfFrame{};        // after Render, before the swap
//     co_yield Other();                         // another routine, run to its end first
//   }
//
// Every wait except a nested routine resumes no earlier than the next frame (a WaitEndOfFrame
// yielded before the EndOfFrame phase resumes in this frame's). A nested routine starts at once;
// when it ends the outer one goes on in the same pass. An exception escaping a nested routine is
// rethrown from the co_yield of the routine that yielded it (its owner), also when a stepping
// wrapper re-yields that wait (the wrapper's own co_yield does not throw: the exception reaches the
// wrapped routine in its next step, and escapes from Step when it is not caught there); one
// escaping the outermost routine is logged and ends that routine only. Coroutine parameters are
// copied into the frame: pass Refs and values, not references or raw pointers, and keep lambdas
// that are coroutines capture-free.
//
// Stepping API, for wrapper routines that run an inner one and re-yield its waits unchanged:
//   engine::Routine Wrap(engine::Routine inner) {
//     while (inner.Step()) co_yield inner.CurrentWait();
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace engine {

class Routine;

struct NextFrame {};
struct WaitSeconds {
  float seconds = 0.f;
};
struct WaitRealSeconds {
  float seconds = 0.f;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitEndOfFrame {};
struct WaitRoutine {
  std::shared_ptr<Routine> routine;
};
inline WaitUntil WaitWhile(std::function<bool()> predicate) {
  return WaitUntil{[p = std::move(predicate)] { return !p(); }};
}

using Wait = std::variant<NextFrame, WaitSeconds, WaitRealSeconds, WaitUntil, WaitEndOfFrame, WaitRoutine>;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // Scheduling data of the current wait (filled by whoever drives the routine).
  struct Armed {
    int frame = -1;           // frame count when the wait was yielded
    bool duringEndOfFrame = false;
    double deadline = 0;      // for the timed waits
  };

  struct YieldAwaiter {
    promise_type* promise;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const;  // rethrows a failed nested routine's exception
  };

  struct promise_type {
    Wait wait;
    Armed armed;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    YieldAwaiter yield_value(Wait w) {
      wait = std::move(w);
      // A nested routine yielded by hand belongs to this routine; one re-yielded from another
      // routine's wait keeps its owner.
      if (auto* nested = std::get_if<WaitRoutine>(&wait); nested && nested->routine && !nested->routine->owner_)
        nested->routine->owner_ = this;
      armed = Armed{};
      return YieldAwaiter{this};
    }
    YieldAwaiter yield_value(Routine&& nested);
    YieldAwaiter yield_value(std::nullptr_t) { return yield_value(Wait{NextFrame{}}); }
  };

  Routine() = default;  // an empty routine: already done
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})), started_(o.started_), owner_(std::exchange(o.owner_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
      started_ = o.started_;
      owner_ = std::exchange(o.owner_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  static Routine Empty() { return Routine(); }

  // Runs the routine up to its next wait (or its end). Returns true while it has a wait, false
  // when it has finished. An exception that escaped the routine is rethrown here (once).
  bool Step();
  // Like Step, but keeps the exception in error() instead of throwing.
  bool StepNoThrow();
  bool done() const { return !h_ || h_.done(); }
  bool started() const { return started_; }
  bool valid() const { return static_cast<bool>(h_); }
  // The wait the routine is suspended on (NextFrame when done or not started).
  const Wait& CurrentWait() const;
  Armed* armed() { return h_ ? &h_.promise().armed : nullptr; }
  std::exception_ptr error() const { return h_ ? h_.promise().error : nullptr; }
  std::exception_ptr TakeError();
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_{};
  bool started_ = false;
  // The routine whose co_yield waits for this one as a nested routine: the one its exception is
  // rethrown in.
  const promise_type* owner_ = nullptr;
};

inline Routine::YieldAwaiter Routine::promise_type::yield_value(Routine&& nested) {
  auto routine = std::make_shared<Routine>(std::move(nested));
  routine->owner_ = this;
  return yield_value(Wait{WaitRoutine{std::move(routine)}});
}

}  // namespace engine
