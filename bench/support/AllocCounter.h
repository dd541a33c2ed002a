#pragma once
// Counts every allocation a benchmark program makes: replaces the global allocation functions with
// malloc/free and a counter. Include it in exactly one source file of a benchmark program.
//
//   const long long before = bench::Allocations();
//   ... ;
//   bench::ReportAllocs(state, before);   // counter "allocs_per_call"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> gAllocs{0};
inline long long Allocations() { return gAllocs.load(); }
inline void ReportAllocs(benchmark::State& state, long long before) {
  const long long allocs = gAllocs.load() - before;
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  state.counters["allocs_total"] = static_cast<double>(allocs);
}
}  // namespace bench

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  bench::gAllocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  bench::gAllocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
