#pragma once
// A first-in first-out queue of pooled widgets that keeps its storage: taking from the front and
// giving back at the end, as a list recycles its rows while it scrolls, never reaches the heap once
// the queue has held its largest count (a std::deque allocates a new block every few hundred
// pushes, however few elements it holds).
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class PoolQueue {
 public:
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  bool empty() const { return head_ == items_.size(); }
  size_t size() const { return items_.size() - head_; }
  T& front() { return items_[head_]; }
  const T& front() const { return items_[head_]; }
  void pop_front() {
    items_[head_] = T{};
    if (++head_ == items_.size()) clear();
  }
  template <class... A>
  T& emplace_back(A&&... args) {
    // Slide the live part to the start rather than grow, once the taken part is as large.
    if (items_.size() == items_.capacity() && head_ > 0 && head_ >= size()) Compact();
    return items_.emplace_back(static_cast<A&&>(args)...);
  }
  void push_back(const T& v) { emplace_back(v); }
  void push_back(T&& v) { emplace_back(static_cast<T&&>(v)); }
  void clear() {
    items_.clear();
    head_ = 0;
  }
  iterator begin() { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  const_iterator end() const { return items_.end(); }
  iterator erase(iterator first, iterator last) {
    auto at = items_.erase(first, last) - items_.begin();
    if (empty()) clear();
    return items_.begin() + (empty() ? 0 : at);
  }

 private:
  void Compact() {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  std::vector<T> items_;
  size_t head_ = 0;
};

}  // namespace engine
