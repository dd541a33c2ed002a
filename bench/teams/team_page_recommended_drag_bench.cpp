// The team page's recommended list of 200 teams (the no-team panel's join tab) dragged by the
// mouse, offscreen GL at 1080 x 1920: each iteration is one engine frame in which the pointer moves
// 24 px along the list; every 40 frames the button is released (the list coasts on) and pressed
// again, untimed, the strokes going down and up the list in turn. Reports allocations per frame,
// our code's main-thread wall and CPU time per frame (the frame timers), the main thread's whole
// CPU time per timed frame (driver included), and the row widgets made.
//   BM_TeamPageRecommendedDrag
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/FrameCounters.h"
#include "bench/teams/TeamPageBenchSupport.h"
#include "engine/ui/UITesting.h"

namespace {

using teambench::TeamPageFixture;

void BM_TeamPageRecommendedDrag(benchmark::State& state) {
  TeamPageFixture f("");
  if (!f.harness.hasGraphics() || !f.page || f.page->CurrentPanel() != UIMainTeamPageWidget::Panel::NoTeam) {
    state.SkipWithError("no GL or no team page");
    return;
  }
  // The opening query completes without an answer; then the list is the 200 teams held here.
  for (int i = 0; i < 600 && f.page->listTask().IsRunning(); ++i) f.harness.Step(1);
  std::vector<velmora::TeamBaseInfo>& teams = TeamPageFixture::services().GetTeamList();
  teams.clear();
  for (int i = 0; i < 200; ++i) {
    velmora::TeamBaseInfo t;
    t.id = "t" + std::to_string(i);
    t.logo = "ui_icon_badge_" + std::to_string(1 + i % 6);
    t.name = "Crew " + std::to_string(i);
    t.maxMemberCount = 30;
    t.curMemberCount = 1 + i % 30;
    teams.push_back(t);
  }
  f.page->BuildTeamRows(false, &teams);
  f.harness.Step(2);
  engine::ScrollRect* sr = f.page->recommendScroll();
  auto center = sr ? engine::uitest::CenterOf(sr->gameObject()) : std::nullopt;
  if (f.page->teamRows().records().size() != 200 || !center) {
    state.SkipWithError("no recommended list");
    return;
  }
  bench::DragStrokes drag{f.harness, *center, 24.f, 40, true};
  // Warm: strokes down the list and back, so the rows' glyphs and the pools are made.
  drag.Warm(4);
  teambench::ScrollSpan span{f.page->recommendContent()};
  drag.Measure(state, span);
  span.Report(state);
  state.counters["rows_bound"] = static_cast<double>(f.page->teamRows().boundCount());
  state.counters["row_widgets"] = static_cast<double>(f.page->recommendContent()->children().size());
}
BENCHMARK(BM_TeamPageRecommendedDrag)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
