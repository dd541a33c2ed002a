#pragma once
// Frame-timer counters for benchmarks that render, in milliseconds per frame over the frames since
// the timers' last Reset: our code's main-thread time (wall and CPU, GL calls not in it), the
// driver's (inside GL calls, the swap and the waits on the GPU; wall and CPU), and the phases our
// code is made of (wall `ms_<phase>`, CPU `cpu_<phase>`). `timer_switches` is how many times a frame
// switched phase, and `timers_ms` what those switches cost (each reads the wall and the thread CPU
// clock), measured here on this machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/FrameTimers.h"
#include "engine/testing/Harness.h"

namespace benchsupport {

// Wall time of one phase switch of enabled timers, in milliseconds (the mean of many).
inline double FrameTimerSwitchMs() {
  static const double ms = [] {
    engine::FrameTimers probe;
    probe.SetEnabled(true);
    probe.BeginFrame();
    constexpr int kSwitches = 20000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSwitches / 2; ++i) {
      probe.Switch(engine::TimedPhase::Driver);
      probe.Switch(engine::TimedPhase::Submit);
    }
    const auto t1 = std::chrono::steady_clock::now();
    probe.EndFrame();
    return std::chrono::duration<double, std::milli>(t1 - t0).count() / kSwitches;
  }();
  return ms;
}

inline void ReportFrameTimers(benchmark::State& state, const engine::FrameTimers& timers) {
  const double frames = double(timers.totalFrames());
  if (frames <= 0) return;
  state.counters["our_code_ms"] = timers.OurCodePerFrameMs();
  // The main thread's CPU time in those phases: our own work, outside GL.
  state.counters["our_cpu_ms"] = timers.OurCodeCpuPerFrameMs();
  state.counters["driver_ms"] = timers.DriverPerFrameMs();
  state.counters["driver_cpu_ms"] = timers.DriverCpuPerFrameMs();
  for (int i = 0; i < engine::kTimedPhaseCount; ++i) {
    const auto p = static_cast<engine::TimedPhase>(i);
    if (p == engine::TimedPhase::Driver || p == engine::TimedPhase::Idle) continue;
    state.counters[std::string("ms_") + engine::TimedPhaseName(p)] = timers.TotalMs(p) / frames;
    state.counters[std::string("cpu_") + engine::TimedPhaseName(p)] = timers.TotalCpuMs(p) / frames;
  }
  // 1: each frame waited for the GPU (glFinish, the rasteriser's time in driver_ms); 0: frames ran
  // as the game runs them, under its frame throttle (GAME_BENCH_GPU=throttle).
  state.counters["gpu_finish"] = engine::testing::GpuThrottledByEnvironment() ? 0 : 1;
  state.counters["timer_switches"] = timers.SwitchesPerFrame();
  state.counters["timers_ms"] = timers.SwitchesPerFrame() * FrameTimerSwitchMs();
}

}  // namespace benchsupport
