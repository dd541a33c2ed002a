#pragma once
// How backend operations complete. Every completion is queued and runs on the main thread when the
// game calls VelmoraSdk::Pump() (once per frame); nothing a caller hands in runs on the I/O thread.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace velmora {

// The outcome of one operation: a decoded response, no response (a refused argument, the library
// not initialised, a transport failure, a non-2xx status, a body that does not decode), or an
// error (a request that could not be written, a failed file transfer).
template <typename T>
struct Result {
  std::optional<T> response;
  std::optional<std::string> error;

  static Result None() { return Result(); }
  static Result Of(T value) {
    Result r;
    r.response = std::move(value);
    return r;
  }
  static Result Error(std::string what) {
    Result r;
    r.error = std::move(what);
    return r;
  }
  bool HasResponse() const { return response.has_value(); }
  bool HasError() const { return error.has_value(); }
};

template <typename T>
using Callback = std::function<void(Result<T>)>;

// The queue of completions waiting for the main thread, one per game context (it lives in the
// client's state there). The static calls reach the current context's queue and are for the main
// thread; the client's own threads push to the queue they were started for, which outlives them.
class CompletionQueue {
 public:
  static void Post(std::function<void()> completion);
  // Runs every completion queued so far, in order; returns how many ran. A completion that throws
  // is logged and the others still run.
  static size_t Drain();
  static size_t Pending();

  // This queue: safe from any thread.
  void Push(std::function<void()> completion);
  // Main thread: as Drain, for this queue.
  size_t RunAll();
  size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> items_;
};

template <typename T>
void Complete(CompletionQueue& queue, const Callback<T>& done, Result<T> result) {
  queue.Push([done, result = std::move(result)]() mutable {
    if (done) done(std::move(result));
  });
}

// Main thread: completes through the current context's queue.
template <typename T>
void Complete(const Callback<T>& done, Result<T> result) {
  CompletionQueue::Post([done, result = std::move(result)]() mutable {
    if (done) done(std::move(result));
  });
}

}  // namespace velmora
