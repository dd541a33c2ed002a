#pragma once
// Pools for the short-lived lists and objects of per-frame code. All are unbounded, never
// shrink, and live for the whole process. Main thread only.
//
//   std::vector<int>* list = ListPool<int>::Get();     // empty
//   ...
//   ListPool<int>::Release(list);                      // cleared and queued; drop the pointer
//
//   DoneFlag* flag = Pool<DoneFlag>::Get();            // plain objects with a Dispose() step
//   Pool<DoneFlag>::Release(flag);
//
// Lists, dictionaries and Pool<T> objects belong to their pool: the pool made them and keeps
// them for the life of the process, so a caller never deletes one; it gives it back instead.
// Unlike the game's managers the pools are not kept in the GameContext: handles to pooled objects
// (a FrameTaskRef, a box's layer list) live in scene objects, which may outlive the context that
// was current when they were taken (a context cleared while the engine still runs), and a pooled
// object must stay readable for as long as any handle to it exists. An idle object holds nothing
// of its last use.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pool_detail {

// First-in-first-out queue on a ring buffer: cycling objects through it allocates nothing once
// it has grown to the number of idle objects.
template <typename T>
class RingQueue {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void push(T v) {
    if (count_ == buf_.size()) Grow();
    buf_[(head_ + count_) % buf_.size()] = std::move(v);
    ++count_;
  }
  T pop() {
    T v = std::move(buf_[head_]);
    head_ = (head_ + 1) % buf_.size();
    --count_;
    return v;
  }
  bool contains(const T& v) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (buf_[(head_ + i) % buf_.size()] == v) return true;
    return false;
  }
  void clear() {
    buf_.clear();
    head_ = count_ = 0;
  }

 private:
  void Grow() {
    std::vector<T> next(buf_.empty() ? 8 : buf_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i) next[i] = std::move(buf_[(head_ + i) % buf_.size()]);
    buf_ = std::move(next);
    head_ = 0;
  }
  std::vector<T> buf_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

// Every object a pool ever made (so none is lost to a caller that forgets to give it back) and
// the idle ones in release order.
template <typename T>
struct Store {
  std::vector<std::unique_ptr<T>> all;
  RingQueue<T*> idle;

  T* Take() {
    if (!idle.empty()) return idle.pop();
    all.push_back(std::make_unique<T>());
    return all.back().get();
  }
};

// One Store per type, created on first use and never destroyed (objects released late in
// shutdown still find it).
template <typename T>
Store<T>& StoreOf() {
  static Store<T>* store = new Store<T>;
  return *store;
}

}  // namespace pool_detail

// Reusable lists of T.
template <typename T>
class ListPool {
 public:
  using List = std::vector<T>;

  // An empty list: the oldest idle one, else a new one.
  static List* Get() { return pool_detail::StoreOf<List>().Take(); }

  // Clears the list (keeping its capacity) and queues it. Null and a list already queued are
  // ignored, so a double release is harmless.
  static void Release(List* list) {
    if (!list) return;
    auto& store = pool_detail::StoreOf<List>();
    if (store.idle.contains(list)) return;
    list->clear();
    store.idle.push(list);
  }

  static std::size_t IdleCount() { return pool_detail::StoreOf<List>().idle.size(); }
  // Lists this pool ever made; CreatedCount() - IdleCount() are out with callers.
  static std::size_t CreatedCount() { return pool_detail::StoreOf<List>().all.size(); }
};

// Reusable dictionaries from K to V.
template <typename K, typename V>
class DictionaryPool {
 public:
  using Dictionary = std::unordered_map<K, V>;

  static Dictionary* Get() { return pool_detail::StoreOf<Dictionary>().Take(); }

  static void Release(Dictionary* dict) {
    if (!dict) return;
    auto& store = pool_detail::StoreOf<Dictionary>();
    if (store.idle.contains(dict)) return;
    dict->clear();
    store.idle.push(dict);
  }

  static std::size_t IdleCount() { return pool_detail::StoreOf<Dictionary>().idle.size(); }
};

// Pools of plain objects, one queue per class. T has a parameterless constructor; its disposal
// step is its `Dispose()` member when it has one.
class TypePool {
 public:
  template <typename T>
  static T* Get() {
    return pool_detail::StoreOf<T>().Take();
  }

  // Disposes the object and queues it. Null and an object already queued are ignored. When the
  // disposal step throws, the fault is logged and the object is not queued.
  template <typename T>
  static void Release(T* obj) {
    if (!obj) return;
    auto& store = pool_detail::StoreOf<T>();
    if (store.idle.contains(obj)) return;
    if constexpr (requires(T& t) { t.Dispose(); }) {
      try {
        obj->Dispose();
      } catch (...) {
        LogDisposeFault();
        return;
      }
    }
    store.idle.push(obj);
  }

  template <typename T>
  static std::size_t IdleCount() {
    return pool_detail::StoreOf<T>().idle.size();
  }
  // Objects of T this pool ever made.
  template <typename T>
  static std::size_t CreatedCount() {
    return pool_detail::StoreOf<T>().all.size();
  }

 private:
  static void LogDisposeFault();
};

// The typed face of TypePool. Classes may derive from it (`class FrameTask : public Pool<FrameTask>`)
// or be used through it (`Pool<DoneFlag>::Get()`).
template <typename T>
class Pool {
 public:
  static T* Get() { return TypePool::Get<T>(); }
  static void Release(T* obj) { TypePool::Release<T>(obj); }
};

// Base of objects kept by an ObjectPool.
class PoolItem {
 public:
  virtual ~PoolItem() = default;
  // The object parks itself (hides, stops, detaches) as it goes back to its pool.
  virtual void OnRelease() = 0;

  bool inPool = false;
};

// A stack of idle PoolItem objects of class T, for example one pool per effect template. New
// objects come from `create` (default: `new T`); the pool destroys its idle objects with `destroy`
// (default: `delete`) when it goes away. Taken objects belong to the caller until released.
template <typename T>
class ObjectPool {
 public:
  using Create = std::function<T*()>;
  using Destroy = std::function<void(T*)>;

  explicit ObjectPool(Create create = {}, Destroy destroy = {})
      : create_(std::move(create)), destroy_(std::move(destroy)) {
    idle_.reserve(10);
  }
  ~ObjectPool() {
    for (T* obj : idle_) {
      if (destroy_) destroy_(obj);
      else delete obj;
    }
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // The top idle object with inPool cleared, or a new one.
  T* Get() {
    if (!idle_.empty()) {
      T* obj = idle_.back();
      idle_.pop_back();
      obj->inPool = false;
      return obj;
    }
    if (create_) return create_();
    if constexpr (std::is_default_constructible_v<T>) return new T();
    else return nullptr;
  }

  // Null and an object already in a pool are ignored; otherwise the object parks itself and is
  // pushed.
  void Release(T* obj) {
    if (!obj || obj->inPool) return;
    obj->inPool = true;
    obj->OnRelease();
    idle_.push_back(obj);
  }

  std::size_t IdleCount() const { return idle_.size(); }

 private:
  Create create_;
  Destroy destroy_;
  std::vector<T*> idle_;
};
