#pragma once
// Weak handles to engine objects: a slot index plus a generation. A handle of a freed object
// resolves to nullptr, and so does a handle kept across engines (every generation is unique).
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

class ObjectRegistry;

// Base of everything a Ref can point at (GameObject, Component).
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // True from the moment Destroy was called on it (or on an ancestor); the memory lives
  // until the end of the frame, and Refs to it read empty after that.
  bool IsDestroyed() const { return destroyed_; }
  uint32_t instanceSlot() const { return slot_; }
  uint32_t instanceGeneration() const { return generation_; }
  // A process-wide unique id (the generation).
  uint32_t GetInstanceID() const { return generation_; }

 protected:
  Object();  // registers in the current engine

 private:
  friend class ObjectRegistry;
  friend class GameObject;
  friend class Component;
  friend class Engine;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  bool destroyed_ = false;
};

// The slot table of one engine.
class ObjectRegistry {
 public:
  ObjectRegistry() = default;
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  Object* Resolve(uint32_t slot, uint32_t generation) const {
    if (generation == 0 || slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    return s.generation == generation ? s.object : nullptr;
  }
  void Register(Object* o);
  void Release(Object* o);
  // Gives `replacement` the slot and generation of `old` (used when a Transform is swapped for a
  // RectTransform, so handles to the transform stay valid). `old` is left unregistered.
  void Transfer(Object* old, Object* replacement);
  size_t liveCount() const { return live_; }

  // The registry of the engine of this thread (nullptr when there is none).
  static ObjectRegistry* Current();

 private:
  friend class Engine;
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // From a live object (nullptr gives an empty handle).
  Ref(T* p) {  // NOLINT(google-explicit-constructor)
    if (p) {
      slot_ = static_cast<const Object*>(p)->instanceSlot();
      generation_ = static_cast<const Object*>(p)->instanceGeneration();
    }
  }
  // Upcast: Ref<Derived> -> Ref<Base>.
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
  Ref(const Ref<U>& other) : slot_(other.slot()), generation_(other.generation()) {}  // NOLINT

  // nullptr once the object was freed (end of the frame it was destroyed in).
  T* Get() const {
    if (generation_ == 0) return nullptr;
    ObjectRegistry* r = ObjectRegistry::Current();
    if (!r) return nullptr;
    return static_cast<T*>(r->Resolve(slot_, generation_));
  }
  // Like Get(), but also nullptr while the object is only marked destroyed.
  T* GetAlive() const {
    T* p = Get();
    return p && !static_cast<const Object*>(p)->IsDestroyed() ? p : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

  // Downcast with a type check (empty when the object is not a U).
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  void Reset() { slot_ = 0, generation_ = 0; }
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }
  // True when this handle was never set (not the same as "dead").
  bool IsUnset() const { return generation_ == 0; }

  template <class U>
  bool operator==(const Ref<U>& o) const {
    return generation_ == o.generation() && slot_ == o.slot();
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }
  template <class U>
  bool operator<(const Ref<U>& o) const {
    return generation_ < o.generation();
  }

 private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const noexcept {
    return (static_cast<size_t>(r.slot()) << 32) ^ r.generation();
  }
};
