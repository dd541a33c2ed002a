#pragma once
// Counts every allocation a benchmark program makes: replaces the global allocation functions with
// malloc/free and a counter. Include it in exactly one source file of a benchmark program.
//
//   const long long before = bench::Allocations();
//   ... ;
//   bench::ReportAllocs(state, before);   // counter "allocs_per_call"
//
// Where the allocations come from: run the program with BENCH_ALLOC_STACKS=1 and every allocation
// made while a `bench::TracedAllocs` is alive (the benchmarks hold one around each measured frame)
// writes one line "alloc <bytes> <frame addresses>" to stderr; bench/support/alloc_stacks.py groups
// those lines by stack and names the functions.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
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

namespace detail {
inline bool TraceWanted() {
  static const bool wanted = [] {
    const char* v = std::getenv("BENCH_ALLOC_STACKS");
    if (!v || !*v || *v == '0') return false;
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside a traced allocation
    // The program's load address, so the script can look the addresses up in the file.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
          char line[64];
          const int n = std::snprintf(line, sizeof line, "alloc-base %#lx\n", static_cast<unsigned long>(info->dlpi_addr));
          if (n > 0) (void)!write(2, line, size_t(n));
          return 1;  // the first entry is the program itself
        },
        nullptr);
    return true;
  }();
  return wanted;
}
inline thread_local bool tArmed = false;
inline std::atomic<bool> gArmed{false};  // some thread's measured frame is running
inline thread_local bool tInTrace = false;

inline void TraceOne(std::size_t bytes) {
  // Another thread's allocation during a measured frame counts too: its stack is written as well.
  if ((!tArmed && !gArmed.load(std::memory_order_relaxed)) || tInTrace) return;
  tInTrace = true;
  void* frames[28];
  const int n = backtrace(frames, 28);
  char line[28 * 20 + 32];
  int len = std::snprintf(line, sizeof line, tArmed ? "alloc %zu" : "alloc %zu other-thread", bytes);
  for (int i = 1; i < n && len < int(sizeof line) - 20; ++i)
    len += std::snprintf(line + len, sizeof line - size_t(len), " %#lx", reinterpret_cast<unsigned long>(frames[i]));
  line[len++] = '\n';
  (void)!write(2, line, size_t(len));
  tInTrace = false;
}
}  // namespace detail

// Arms the stack dump (when BENCH_ALLOC_STACKS is set) for its lifetime.
struct TracedAllocs {
  TracedAllocs() {
    detail::tArmed = detail::TraceWanted();
    detail::gArmed = detail::tArmed;
  }
  ~TracedAllocs() {
    detail::tArmed = false;
    detail::gArmed = false;
  }
  TracedAllocs(const TracedAllocs&) = delete;
  TracedAllocs& operator=(const TracedAllocs&) = delete;
};
}  // namespace bench

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  bench::gAllocs.fetch_add(1, std::memory_order_relaxed);
  bench::detail::TraceOne(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  bench::gAllocs.fetch_add(1, std::memory_order_relaxed);
  bench::detail::TraceOne(n);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
