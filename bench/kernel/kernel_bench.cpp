// Cost of the kernel's per-frame paths, and proof that they allocate nothing after warm-up:
//   UpdateMgr pass over 50 registrants, ZEventSystem dispatch to 20 handlers.
// Every benchmark reports allocs_per_call, counted by the global operator new below.
#include <benchmark/benchmark.h>

#include "src/core/GameContext.h"
#include "bench/support/AllocCounter.h"

#include <any>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/testing/Harness.h"
#include "src/core/FrameTask.h"
#include "src/core/UpdateMgr.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnRefreshMain.h"


namespace {

struct Counter : IUpdatable {
  long long n = 0;
  void OnUpdate() override { benchmark::DoNotOptimize(++n); }
};

struct Listener {
  long long n = 0;
  void OnEvent(const engine::Args& a) { n += engine::ArgAt<int>(a, 0, 0); }
};

void BM_UpdateMgrPass50(benchmark::State& state) {
  engine::testing::Harness h;
  UpdateMgr& mgr = UpdateMgr::Instance();
  std::vector<std::unique_ptr<Counter>> items;
  for (int i = 0; i < 50; ++i) {
    items.push_back(std::make_unique<Counter>());
    mgr.Add(items.back().get(), 2);
  }
  for (int i = 0; i < 3; ++i) mgr.RunPass();  // warm-up: additions applied
  const long long before = bench::Allocations();
  for (auto _ : state) mgr.RunPass();
  bench::ReportAllocs(state, before);
}
BENCHMARK(BM_UpdateMgrPass50);

// The same pass while one registrant leaves and comes back every frame.
void BM_UpdateMgrPass50WithChurn(benchmark::State& state) {
  engine::testing::Harness h;
  UpdateMgr& mgr = UpdateMgr::Instance();
  std::vector<std::unique_ptr<Counter>> items;
  for (int i = 0; i < 50; ++i) {
    items.push_back(std::make_unique<Counter>());
    mgr.Add(items.back().get(), 2);
  }
  for (int i = 0; i < 3; ++i) mgr.RunPass();
  const long long before = bench::Allocations();
  for (auto _ : state) {
    mgr.Remove(items[7].get());
    mgr.Add(items[7].get(), 2);
    mgr.RunPass();
  }
  bench::ReportAllocs(state, before);
}
BENCHMARK(BM_UpdateMgrPass50WithChurn);

void BM_Dispatch20(benchmark::State& state) {
  GameContext::Current().Clear();
  std::vector<Listener> listeners(20);
  for (auto& l : listeners) ZEventSystem::Register(GameEventIds::OnAddProp, &l, ZeventHandler(&l, &Listener::OnEvent));
  const engine::Args args{std::any(1), std::any(5)};
  for (int i = 0; i < 3; ++i) ZEventSystem::DispatchEvent(GameEventIds::OnAddProp, args);
  const long long before = bench::Allocations();
  for (auto _ : state) ZEventSystem::DispatchEvent(GameEventIds::OnAddProp, args);
  bench::ReportAllocs(state, before);
  benchmark::DoNotOptimize(listeners[0].n);
  GameContext::Current().Clear();
}
BENCHMARK(BM_Dispatch20);

void BM_Dispatch20NoArgs(benchmark::State& state) {
  GameContext::Current().Clear();
  std::vector<Listener> listeners(20);
  for (auto& l : listeners) ZEventSystem::Register(GameEventIds::OnRefreshMain, &l, ZeventHandler(&l, &Listener::OnEvent));
  for (int i = 0; i < 3; ++i) ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  const long long before = bench::Allocations();
  for (auto _ : state) ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  bench::ReportAllocs(state, before);
  GameContext::Current().Clear();
}
BENCHMARK(BM_Dispatch20NoArgs);

// A pooled task handle and flag per call (the wrapper routine's frame is still made per Run).
void BM_PoolGetRelease(benchmark::State& state) {
  for (int i = 0; i < 3; ++i) Pool<DoneFlag>::Release(Pool<DoneFlag>::Get());
  const long long before = bench::Allocations();
  for (auto _ : state) {
    DoneFlag* f = Pool<DoneFlag>::Get();
    f->SetDone();
    Pool<DoneFlag>::Release(f);
  }
  bench::ReportAllocs(state, before);
}
BENCHMARK(BM_PoolGetRelease);

// Shows the counter works: one allocation per call.
void BM_CounterCheckOneNewPerCall(benchmark::State& state) {
  const long long before = bench::Allocations();
  for (auto _ : state) {
    auto* p = new int(1);
    benchmark::DoNotOptimize(p);
    delete p;
  }
  bench::ReportAllocs(state, before);
}
BENCHMARK(BM_CounterCheckOneNewPerCall);

}  // namespace

BENCHMARK_MAIN();
