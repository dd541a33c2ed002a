// The team panel's message list of 300 messages of every kind (chat, own chat, help, own help,
// notice; newest at the bottom), offscreen GL at 1080 x 1920.
//   BM_TeamMessagesDrag: dragged by the mouse, 24 px per engine frame, strokes of 40 frames going
//     up and down the list in turn (release and press untimed). Reports allocations per frame, our
//     code's main-thread wall and CPU time per frame (the frame timers), the main thread's whole CPU
//     time per timed frame (driver included) and the row widgets made.
//   BM_TeamMessagesRefreshOneMore: each iteration one message arrives and the list is refreshed
//     (the panel's answer to a message query): a chat line, the kind measured by its text. Reports
//     the rows measured per refresh and the refresh's allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/FrameCounters.h"
#include "bench/teams/TeamPageBenchSupport.h"
#include "engine/core/Time.h"
#include "engine/ui/UITesting.h"

namespace {

using teambench::TeamPageFixture;
using Msg = VelmoraDefine::TeamMsg;
using MsgType = VelmoraDefine::TeamMsgType;

Msg Message(int i, engine::DateTime now) {
  static const char* const lines[] = {
      "hi all", "who needs a life? I have a few spare today",
      "That level with the frozen shelves took me forty tries, but the trick is to clear the top row first "
      "and keep one slot free for the last pair.",
      "gg"};
  Msg m;
  m.Id = "m" + std::to_string(i);
  m.SenderIdMd5 = "u" + std::to_string(i % 17);
  m.SenderNickName = "Player " + std::to_string(i % 17);
  m.SendTime = now - std::chrono::seconds(60 * (300 - i));
  switch (i % 5) {
    case 0:
      m.MsgType = MsgType::Chat;
      m.Content = lines[i % 4];
      break;
    case 1:
      m.MsgType = MsgType::Chat;
      m.IsMe = true;
      m.Content = lines[(i + 1) % 4];
      break;
    case 2:
      m.MsgType = MsgType::Help;
      break;
    case 3:
      m.MsgType = MsgType::Help;
      m.IsMe = true;
      break;
    default:
      m.MsgType = MsgType::Join;
      break;
  }
  if (m.MsgType == MsgType::Help) {
    m.HelpMax = 5;
    m.HelpCur = std::vector<std::string>{"a", "b"};
  }
  if (m.IsMe) m.SenderNickName = "Me";
  return m;
}

// The panel with 300 messages, newest first as the service layer keeps them.
bool Fill(TeamPageFixture& f) {
  if (!f.harness.hasGraphics() || !f.page || f.page->CurrentPanel() != UIMainTeamPageWidget::Panel::Team) return false;
  f.harness.Step(10);  // the opening query completes without an answer
  std::vector<Msg>& list = TeamPageFixture::services().GetTeamMsgList();
  list.clear();
  const engine::DateTime now = engine::Time::UtcNow();
  for (int i = 299; i >= 0; --i) list.push_back(Message(i, now));
  f.page->RefreshMessages(true);
  f.harness.Step(2);
  return f.page->messageRows().records().size() == 300;
}

void BM_TeamMessagesDrag(benchmark::State& state) {
  TeamPageFixture f("t1");
  engine::ScrollRect* sr = f.page ? f.page->chatScroll() : nullptr;
  auto center = sr ? engine::uitest::CenterOf(sr->gameObject()) : std::nullopt;
  if (!Fill(f) || !center) {
    state.SkipWithError("no GL or no message list");
    return;
  }
  // Scrolled to the newest message at the bottom: the first strokes go up the list, to older ones.
  bench::DragStrokes drag{f.harness, *center, 24.f, 40, true};
  drag.Warm(4);
  teambench::ScrollSpan span{f.page->chatContent()};
  drag.Measure(state, span);
  span.Report(state);
  state.counters["rows_bound"] = static_cast<double>(f.page->messageRows().boundCount());
  state.counters["row_widgets"] = static_cast<double>(f.page->chatContent()->children().size());
}
BENCHMARK(BM_TeamMessagesDrag)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_TeamMessagesRefreshOneMore(benchmark::State& state) {
  TeamPageFixture f("t1");
  if (!Fill(f)) {
    state.SkipWithError("no GL or no message list");
    return;
  }
  std::vector<Msg>& list = TeamPageFixture::services().GetTeamMsgList();
  const engine::DateTime now = engine::Time::UtcNow();
  int next = 300;
  const size_t measuredBefore = f.page->measuredRows();
  long long allocs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A chat line from another member: the kind whose height follows its text (help and notice
    // rows keep their template's height, measured once per kind).
    Msg m = Message(next - next % 5, now);
    m.Id = "m" + std::to_string(next);
    m.SendTime = now;
    list.insert(list.begin(), std::move(m));
    ++next;
    state.ResumeTiming();
    bench::TracedAllocs traced;
    const long long before = bench::Allocations();
    f.page->RefreshMessages(true);
    allocs += bench::Allocations() - before;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["rows_measured_per_refresh"] = static_cast<double>(f.page->measuredRows() - measuredBefore) / n;
  state.counters["allocs_per_refresh"] = static_cast<double>(allocs) / n;
  state.counters["rows"] = static_cast<double>(f.page->messageRows().records().size());
}
BENCHMARK(BM_TeamMessagesRefreshOneMore)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
