#pragma once
// A set of single instances, one per type, owned by the set and destroyed newest first. The game's
// and the platform's contexts are built on it: every manager lives in the context that made it, and
// a new set starts empty.
//
//   engine::InstanceSet set;
//   Foo& foo = set.Get<Foo>();        // made with Foo's parameterless constructor on first use
//   Bar& bar = set.Add<Bar>(1, "x");  // made now with these arguments
//   set.Find<Foo>();                  // the instance, or nullptr
//
// Lookups are an index into a vector (each type gets its index once per process), so a hot path
// can ask the set every frame. Main thread only.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class InstanceSet {
 public:
  InstanceSet() = default;
  InstanceSet(const InstanceSet&) = delete;
  InstanceSet& operator=(const InstanceSet&) = delete;
  virtual ~InstanceSet() { Clear(); }

  template <class T>
  T* Find() const {
    const std::size_t i = SlotOf<T>();
    return i < slots_.size() ? static_cast<T*>(slots_[i]) : nullptr;
  }

  template <class T>
  T& Get() {
    if (T* found = Find<T>()) return *found;
    return Put<T>(new T());
  }

  // Gets the instance, or makes it with `make()` (returning a new T*) on first use.
  template <class T, class Make>
  T& GetOr(Make&& make) {
    if (T* found = Find<T>()) return *found;
    return Put<T>(make());
  }

  // Makes the instance now from `args`, replacing (and destroying) one that exists.
  template <class T, class... A>
  T& Add(A&&... args) {
    Destroy<T>();
    return Put<T>(new T(std::forward<A>(args)...));
  }

  // Destroys the instance of T if there is one.
  template <class T>
  void Destroy() {
    const std::size_t i = SlotOf<T>();
    if (i >= slots_.size() || !slots_[i]) return;
    for (std::size_t k = owned_.size(); k-- > 0;) {
      if (owned_[k].slot != i) continue;
      Owned o = owned_[k];
      owned_.erase(owned_.begin() + static_cast<std::ptrdiff_t>(k));
      o.destroy(o.object);
      if (i < slots_.size() && slots_[i] == o.object) slots_[i] = nullptr;
      return;
    }
  }

  // Destroys every instance, newest first. An instance made by a destructor on the way is
  // destroyed too.
  void Clear() {
    while (!owned_.empty()) {
      Owned o = owned_.back();
      owned_.pop_back();
      o.destroy(o.object);
      if (o.slot < slots_.size() && slots_[o.slot] == o.object) slots_[o.slot] = nullptr;
    }
  }

  std::size_t Count() const { return owned_.size(); }

 private:
  struct Owned {
    std::size_t slot;
    void* object;
    void (*destroy)(void*);
  };

  // The type's index, given once per process (the counter is the set's only static).
  static std::size_t NextSlot();
  template <class T>
  static std::size_t SlotOf() {
    static const std::size_t slot = NextSlot();
    return slot;
  }

  template <class T>
  T& Put(T* object) {
    const std::size_t i = SlotOf<T>();
    if (i >= slots_.size()) slots_.resize(i + 1, nullptr);
    slots_[i] = object;
    owned_.push_back({i, object, [](void* p) { delete static_cast<T*>(p); }});
    return *object;
  }

  std::vector<void*> slots_;
  std::vector<Owned> owned_;
};

}  // namespace engine
