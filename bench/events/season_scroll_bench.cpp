// The season pass track (31 stage rows, the bank box) dragged by the mouse, offscreen GL at
// 1080 x 1920: each iteration is one engine frame in which the pointer moves 24 px along the track;
// every 25 frames the button is released (the track coasts on) and pressed again, untimed, the
// strokes going up and down the track in turn, while the time left ticks once a second. Reports our
// code's main-thread time per frame and allocations per frame once warm.
//   BM_SeasonTrackDragScroll
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"

#include <algorithm>
#include <cmath>

#include "bench/FrameCounters.h"
#include "bench/events/EventsBenchViews.h"
#include "engine/input/Input.h"
#include "src/core/ids/view/Season.h"
#include "src/events/progress/Install.h"
#include "src/events/progress/UISeasonView.h"
#include "src/player/PlayerDataStore.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

void BM_SeasonTrackDragScroll(benchmark::State& state) {
  eventsbench::Game game;
  events_progress::Install(GameContext::Current());
  PDS::SetInt(K::SeasonState, 1);
  // Nine days and half an hour left: the time left reads in whole days ("9 days"), its form with a
  // text key and an argument, for the whole run.
  PDS::SetDateTime(K::SeasonEndTime, engine::Time::UtcNow() + std::chrono::hours(24 * 9) + std::chrono::minutes(30));
  // Shown progress equal to the real one: the view opens without a catch-up.
  for (K k : {K::SeasonStage, K::SeasonShowStage}) PDS::SetInt(k, 12);
  for (K k : {K::SeasonCollect, K::SeasonShowCollect}) PDS::SetInt(k, 3);
  UISeasonView* view = nullptr;
  if (UIMgr::Instance().OpenViewImmediate(ViewIds::Season, {})) {
    game.harness.Step(120);
    view = UIMgr::Instance().GetView<UISeasonView>(ViewIds::Season);
  }
  if (!game.harness.hasGraphics() || !view || view->nodes().size() != UISeasonView::kNodeCount) {
    state.SkipWithError("no GL or no season track");
    return;
  }
  engine::RectTransform* content = view->R(UISeasonView::kContent);
  engine::Input& in = engine::Input::Current();
  const float x = 540.f, step = 24.f;
  const int strokeFrames = 25;
  float y = 0.f, dir = 1.f;
  int frame = 0;
  auto press = [&] {
    y = dir > 0.f ? 900.f : 1500.f;
    in.InjectMouseMove({x, y});
    in.InjectMouseButton(0, true);
    game.harness.Step(1);
  };
  auto release = [&] {
    in.InjectMouseButton(0, false);
    game.harness.Step(1);
    dir = -dir;
  };
  // Warm: strokes both ways, so the rows' glyphs, the tweens' slots and the lists are made.
  for (int k = 0; k < 4; ++k) {
    press();
    for (int i = 0; i < strokeFrames; ++i) {
      y += dir * step;
      in.InjectMouseMove({x, y});
      game.harness.Step(1);
    }
    release();
    game.harness.Step(30);
  }
  engine::FrameTimers& timers = game.harness.engine().timers();
  timers.SetEnabled(true);
  timers.Reset();
  long long allocs = 0;
  int frames = 0;
  float travelled = 0.f;
  float lowest = 1e9f, highest = -1e9f;
  press();
  for (auto _ : state) {
    if (frame == strokeFrames) {
      state.PauseTiming();
      release();
      press();
      frame = 0;
      state.ResumeTiming();
    }
    y += dir * step;
    in.InjectMouseMove({x, y});
    const float before = content->anchoredPosition().y;
    bench::TracedAllocs traced;
    const long long allocBefore = bench::Allocations();
    game.harness.Step(1);
    allocs += bench::Allocations() - allocBefore;
    travelled += std::abs(content->anchoredPosition().y - before);
    lowest = std::min(lowest, content->anchoredPosition().y);
    highest = std::max(highest, content->anchoredPosition().y);
    ++frames;
    ++frame;
  }
  in.InjectMouseButton(0, false);
  benchsupport::ReportFrameTimers(state, timers);
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["px_per_frame"] = benchmark::Counter(travelled / static_cast<float>(frames));
  state.counters["content_span_px"] = highest - lowest;
}
BENCHMARK(BM_SeasonTrackDragScroll)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
