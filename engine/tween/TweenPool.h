#pragma once
// Recycled memory for tweens and sequences. A frame of play starts and ends many short tweens (a
// row of boxes stepping, a text flying in); each would otherwise cost a heap allocation for the
// object, one per growth of a sequence's timeline, and the matching frees. Blocks are kept on free
// lists by size class (16 bytes to 8 KiB, powers of two) and handed out again; larger requests go
// to the heap. Once the game has run its busiest moment, starting a tween allocates nothing.
//
// Thread-safe. The pool lives for the whole process, so a tween released during static
// destruction still finds it. In an address-sanitized build a released block is poisoned until it
// is handed out again, so a use after release is still reported.
#include <cstddef>
#include <new>

namespace engine::tweenpool {

void* Allocate(std::size_t bytes);
void Release(void* p, std::size_t bytes) noexcept;
// Blocks waiting on the free lists (for tests).
std::size_t CachedBlocks();

// A standard allocator over the pool, for std::allocate_shared and containers.
template <typename T>
struct Allocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t), "the pool's blocks are max_align_t aligned");
  Allocator() noexcept = default;
  template <typename U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Release(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const Allocator<U>&) const noexcept { return true; }
  template <typename U>
  bool operator!=(const Allocator<U>&) const noexcept { return false; }
};

}  // namespace engine::tweenpool
