#pragma once
// The owner of the platform layer's state: the phone services' stand-ins (the facade's state, the
// native bridge, the remote services, the simulated store and ad network) live in the current
// platform context and go with it, newest first. The start-up makes one for the process below the
// game's context; a test case gets a fresh one (tests/support).
//
//   SimulatedStore& store = PlatformContext::Current().Get<SimulatedStore>();
//
// Unlike the game's context, this one may be asked from several threads (analytics calls, the
// analytics log and the remote services are made from any thread): its lookups take a lock. An
// instance is made on the thread that first asks for it; what it guards inside is its own affair.
//
// The pointer to the current context is the platform's only mutable global. Where none was made
// (a tool, a benchmark), the first use makes one for the process.
#include <mutex>
#include <utility>

#include "engine/core/InstanceSet.h"

class PlatformContext : public engine::InstanceSet {
 public:
  // Makes a fresh context and makes it current until it is destroyed.
  PlatformContext() : previous_(current_) { current_ = this; }
  ~PlatformContext() override {
    {
      std::lock_guard lock(mutex_);
      engine::InstanceSet::Clear();
    }
    current_ = previous_;
  }

  static PlatformContext& Current() {
    if (!current_) new PlatformContext();  // a process without a start-up: kept for its whole life
    return *current_;
  }
  // The current context, or null where none is (never makes one).
  static PlatformContext* CurrentOrNull() { return current_; }

  // The set's operations under the context's lock (an instance made on the way may ask for others).
  template <class T>
  T* Find() const {
    std::lock_guard lock(mutex_);
    return engine::InstanceSet::Find<T>();
  }
  template <class T>
  T& Get() {
    std::lock_guard lock(mutex_);
    return engine::InstanceSet::Get<T>();
  }
  template <class T, class Make>
  T& GetOr(Make&& make) {
    std::lock_guard lock(mutex_);
    return engine::InstanceSet::GetOr<T>(std::forward<Make>(make));
  }
  template <class T, class... A>
  T& Add(A&&... args) {
    std::lock_guard lock(mutex_);
    return engine::InstanceSet::Add<T>(std::forward<A>(args)...);
  }
  template <class T>
  void Destroy() {
    std::lock_guard lock(mutex_);
    engine::InstanceSet::Destroy<T>();
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    engine::InstanceSet::Clear();
  }

 private:
  static inline PlatformContext* current_ = nullptr;
  PlatformContext* previous_;
  mutable std::recursive_mutex mutex_;
};
