#include "engine/tween/TweenPool.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TWEEN_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWEEN_POOL_ASAN 1
#endif
#endif
#ifdef TWEEN_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::tweenpool {
namespace {

constexpr std::size_t kSmallest = 16;
constexpr int kClasses = 10;  // 16 B .. 8 KiB
// A burst beyond this many blocks of one size gives the surplus back to the heap.
constexpr std::size_t kKeepPerClass = 4096;

// Size class of a request, or -1 when it is too large for the pool.
int ClassOf(std::size_t bytes) {
  std::size_t size = kSmallest;
  for (int c = 0; c < kClasses; ++c, size <<= 1)
    if (bytes <= size) return c;
  return -1;
}
std::size_t ClassSize(int c) { return kSmallest << c; }

struct Pool {
  std::mutex lock;
  // The free lists sit outside the blocks, so a released block can be poisoned whole.
  std::array<std::vector<void*>, kClasses> free;
};

Pool& ThePool() {
  static Pool* pool = new Pool();  // never destroyed: tweens may be released during static destruction
  return *pool;
}

}  // namespace

void* Allocate(std::size_t bytes) {
  const int c = ClassOf(bytes);
  if (c < 0) {
    if (void* p = std::malloc(bytes)) return p;
    throw std::bad_alloc();
  }
  const std::size_t size = ClassSize(c);
  {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    std::vector<void*>& list = pool.free[static_cast<std::size_t>(c)];
    if (!list.empty()) {
      void* p = list.back();
      list.pop_back();
      POOL_UNPOISON(p, size);
      return p;
    }
  }
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}

void Release(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  const int c = ClassOf(bytes);
  if (c >= 0) {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    std::vector<void*>& list = pool.free[static_cast<std::size_t>(c)];
    if (list.size() < kKeepPerClass) {
      try {
        list.push_back(p);
        POOL_POISON(p, ClassSize(c));
        return;
      } catch (...) {
        // No room to remember the block: it goes back to the heap.
      }
    }
  }
  std::free(p);
}

std::size_t CachedBlocks() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> guard(pool.lock);
  std::size_t n = 0;
  for (const std::vector<void*>& list : pool.free) n += list.size();
  return n;
}

}  // namespace engine::tweenpool
