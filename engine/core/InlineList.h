#pragma once
// A list that holds its first N entries inside itself and only the rest on the heap. Snapshots of
// the usual handful of callbacks or handlers, taken every frame of a drag, then allocate nothing.
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T, std::size_t N>
class InlineList {
 public:
  void push_back(T value) {
    if (size_ < N) inline_[size_] = std::move(value);
    else more_.push_back(std::move(value));
    ++size_;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return i < N ? inline_[i] : more_[i - N]; }

 private:
  std::array<T, N> inline_{};
  std::vector<T> more_;
  std::size_t size_ = 0;
};

}  // namespace engine
