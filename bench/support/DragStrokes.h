#pragma once
// The timed drag loop of the list benchmarks: strokes of a held mouse button, one engine frame per
// benchmark iteration in which the pointer moves `step` px; after `strokeFrames` frames the button is
// released (the list coasts on) and pressed again, untimed.
//   - `alternate` false: every stroke starts at `origin` and goes the same way;
//   - `alternate` true: the strokes go one way and back in turn, each centred on `origin`, so a long
//     list stays inside its ends.
// Measure reports the frame timers, allocations per frame, the main thread's whole CPU time per
// frame (driver included) and the canvas renderer's work per frame. Include bench/support/AllocCounter.h
// (it defines the counter) in the one source file of the program that uses this.
//
// Instruction counts of the measured frames only: run the program under
//   valgrind --tool=callgrind --collect-atstart=no --separate-threads=yes
// the loop switches collection on for each timed frame and off again.
#include <time.h>
#include <valgrind/callgrind.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include <glm/vec2.hpp>

#include "bench/FrameCounters.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UISystem.h"

namespace bench {

inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One measured engine frame: counted allocations (their stacks traced on demand), the thread's CPU
// time and, under callgrind, the frame's instructions.
struct MeasuredFrames {
  long long allocs = 0;
  double cpuMs = 0;
  int frames = 0;
  double uploadBytes = 0;
  int rebuilds0 = 0, patches0 = 0;

  MeasuredFrames() {
    const engine::UIRenderer& r = engine::UISystem::Current().renderer();
    rebuilds0 = r.totalCanvasRebuilds();
    patches0 = r.totalCanvasPatches();
  }
  void Step(engine::testing::Harness& harness) {
    TracedAllocs traced;
    const long long before = Allocations();
    const double cpu = ThreadCpuMs();
    CALLGRIND_TOGGLE_COLLECT;
    harness.Step(1);
    CALLGRIND_TOGGLE_COLLECT;
    cpuMs += ThreadCpuMs() - cpu;
    allocs += Allocations() - before;
    uploadBytes += static_cast<double>(engine::UISystem::Current().lastRenderStats().bytesUploaded);
    ++frames;
  }
  // Counters: the frame timers' (bench/FrameCounters.h), allocations and CPU per frame, the canvases
  // rebuilt or patched and the bytes uploaded per frame, and the last frame's draw calls (the 3D
  // passes, then the canvases).
  void Report(benchmark::State& state, const engine::FrameTimers& timers) const {
    if (frames <= 0) return;
    const double n = frames;
    benchsupport::ReportFrameTimers(state, timers);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / n);
    state.counters["thread_cpu_ms"] = cpuMs / n;
    const engine::UIRenderer& r = engine::UISystem::Current().renderer();
    state.counters["canvas_rebuilds_per_frame"] = double(r.totalCanvasRebuilds() - rebuilds0) / n;
    state.counters["canvas_patches_per_frame"] = double(r.totalCanvasPatches() - patches0) / n;
    state.counters["upload_kb_per_frame"] = uploadBytes / 1024.0 / n;
    const engine::RenderStats& stats = engine::RenderSystem::Get().lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    const engine::UIRenderStats& ui = engine::UISystem::Current().lastRenderStats();
    state.counters["ui_draw_calls"] = ui.drawCalls;
    state.counters["ui_vertices"] = ui.vertices;
    state.counters["ui_canvases"] = ui.canvasesDrawn;
  }
};

struct DragStrokes {
  engine::testing::Harness& harness;
  glm::vec2 origin;
  float step = 24.f;
  int strokeFrames = 40;
  bool alternate = false;
  float dir = 1.f, y = 0.f;
  int frame = 0;

  void Press() {
    y = alternate ? origin.y - dir * step * float(strokeFrames) * 0.5f : origin.y;
    engine::Input::Current().InjectMouseMove({origin.x, y});
    engine::Input::Current().InjectMouseButton(0, true);
    harness.Step(1);
    frame = 0;
  }
  void Release() {
    engine::Input::Current().InjectMouseButton(0, false);
    harness.Step(1);
    if (alternate) dir = -dir;
  }
  bool StrokeOver() const { return frame == strokeFrames; }
  void Move() {
    y += dir * step;
    engine::Input::Current().InjectMouseMove({origin.x, y});
    ++frame;
  }
  // Whole strokes, each followed by 30 frames of coasting, so the rows' glyphs and pools are made.
  void Warm(int strokes) {
    for (int k = 0; k < strokes; ++k) {
      Press();
      while (!StrokeOver()) {
        Move();
        harness.Step(1);
      }
      Release();
      harness.Step(30);
    }
  }
  // The timed strokes; `afterFrame()` runs after each timed frame (a benchmark's own counters).
  template <class AfterFrame>
  void Measure(benchmark::State& state, AfterFrame&& afterFrame) {
    engine::FrameTimers& timers = harness.engine().timers();
    timers.SetEnabled(true);
    timers.Reset();
    Press();
    MeasuredFrames measured;
    for (auto _ : state) {
      if (StrokeOver()) {
        state.PauseTiming();
        Release();
        Press();
        state.ResumeTiming();
      }
      Move();
      measured.Step(harness);
      afterFrame();
    }
    Release();
    measured.Report(state, timers);
  }
  void Measure(benchmark::State& state) {
    Measure(state, [] {});
  }
};

}  // namespace bench
