#pragma once
// Frame-timer counters for benchmarks that render: our code's main-thread time per frame (wall and
// CPU) and the
// driver's (swap, waits on the GPU), plus the phases our code is made of, all in milliseconds per
// frame over the frames since the timers' last Reset.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/FrameTimers.h"

namespace benchsupport {

inline void ReportFrameTimers(benchmark::State& state, const engine::FrameTimers& timers) {
  const double frames = double(timers.totalFrames());
  if (frames <= 0) return;
  state.counters["our_code_ms"] = timers.OurCodePerFrameMs();
  // The main thread's CPU time in those phases: wall time spent waiting inside GL calls is not in it.
  state.counters["our_cpu_ms"] = timers.OurCodeCpuPerFrameMs();
  state.counters["driver_ms"] = timers.DriverPerFrameMs();
  for (int i = 0; i < engine::kTimedPhaseCount; ++i) {
    const auto p = static_cast<engine::TimedPhase>(i);
    if (p == engine::TimedPhase::Driver || p == engine::TimedPhase::Idle) continue;
    state.counters[std::string("ms_") + engine::TimedPhaseName(p)] = timers.TotalMs(p) / frames;
  }
}

}  // namespace benchsupport
