// The rank page's list of 200 players (the player at 150, pinned at the bottom) scrolled by a
// mouse drag, offscreen GL at 1080 x 1920: each iteration is one engine frame in which the pointer
// moves 24 px up the list; every 40 frames the button is released (the list coasts on) and pressed
// again lower down, untimed. Reports our code's main-thread time per frame (the frame timers; the
// driver's swap apart), allocations per frame, the row views made, and the canvas renderer's work
// (canvases rebuilt or patched per frame, bytes uploaded, draw calls). The harness does not read each
// frame back (a test's cost, not the game's) and waits for the GPU at the end of each frame, so the
// rasteriser's time is the driver's, not charged to whichever of our GL calls next has to wait.
//   BM_RankListDragScroll
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "bench/support/DragStrokes.h"
#include "bench/support/ViewWorld.h"

#include <algorithm>
#include <memory>
#include <string>

#include "bench/FrameCounters.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UISystem.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/GameController.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/ids/view/Main.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/LavaViews.h"
#include "src/events/progress/ProgressViews.h"
#include "src/events/races/RacesViews.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/player/PlayerDataStore.h"
#include "src/teams/TeamsViews.h"
#include "src/tools/ToolsViews.h"
#include "src/ui/home/UiHomeViews.h"
#include "src/ui/level/UiLevelViews.h"
#include "src/ui/main/UiMainViews.h"
#include "src/ui/widgets/SharedWidgets.h"

namespace {

using RankType = VelmoraDefine::RankType;

// The service layer with the board's rank maximum settable, as a board response sets it.
class BenchServices : public VelmoraHelper {
 public:
  void SetRankMax(RankType t, int max) { _rankMax[t] = max; }
};

struct Fixture {
  engine::testing::Harness harness{
      {.graphics = true, .width = 1080, .height = 1920, .keepLastFrame = false, .finishGpuEachFrame = true}};
  UIMainRankPageWidget* page = nullptr;
  UIMainView* main = nullptr;

  Fixture() {
    bench::BuildViews();

    auto services = std::make_unique<BenchServices>();
    services->Init();
    auto& rows = services->GetRank(RankType::Global);
    rows.clear();
    for (int i = 1; i <= 200; ++i) {
      VelmoraDefine::RankField f;
      f.EncryptUserId = "u" + std::to_string(i);
      f.IsMe = i == 150;
      f.Data.Name = f.IsMe ? "" : "Player " + std::to_string(i);
      f.Data.CurLevel = i < 150 ? 1000 - i : 0;
      f.Data.PortraitId = i % 18;
      if (i % 3 == 0) {
        f.TeamId = "t" + std::to_string(i % 7);
        f.TeamName = "Crew " + std::to_string(i % 7);
      }
      rows.push_back(f);
    }
    services->SetRankMax(RankType::Global, 200);
    GameContext::Current().Add<VelmoraInstance>(std::move(services));
    PlayerDataStore::SetBool(PlayerDataKey::HasInputName, true);
    PlayerDataStore::SetString(PlayerDataKey::Name, "Me");
    bench::SetPlayerLevel(300);

    UIMgr::Instance();
    harness.Step(2);
    if (!UIMgr::Instance().OpenViewImmediate(ViewIds::Main, {})) return;
    harness.Step(2);
    main = UIMgr::Instance().GetView<UIMainView>(ViewIds::Main);
    if (!main) return;
    main->SwitchPage(IMainView::kRankPage, true);
    harness.Step(2);
    page = dynamic_cast<UIMainRankPageWidget*>(main->GetPage(IMainView::kRankPage));
    if (page) page->ShowRankData(true, true);
    // The home page's arrival animations (the chest's progress) run to their end first.
    harness.Step(300);
  }
  ~Fixture() { GameContext::Current().Destroy<VelmoraInstance>(); }
};

void BM_RankListDragScroll(benchmark::State& state) {
  Fixture f;
  if (!f.harness.hasGraphics() || !f.page || f.page->playerSlots().size() != 200) {
    state.SkipWithError("no GL or no rank page");
    return;
  }
  bench::DragStrokes drag{f.harness, {540.f, 500.f}, 24.f, 40};
  // Warm: two strokes up the list, so the views' glyphs and the pools are made; then the whole list
  // once down and back, so every row's name has been laid out in the pooled views the timed strokes
  // will show it in again (the timed strokes go through the whole list too).
  drag.Warm(2);
  if (engine::ScrollRect* sr = f.page->scroll()) {
    for (int k = 0; k <= 200; ++k) {
      sr->SetVerticalNormalizedPosition(1.f - float(k) / 200.f);
      f.harness.Step(1);
    }
    sr->SetVerticalNormalizedPosition(1.f);
    f.harness.Step(30);
  }
  float maxScroll = 0.f;
  drag.Measure(state, [&] { maxScroll = std::max(maxScroll, f.page->content()->anchoredPosition().y); });
  state.counters["max_scroll"] = maxScroll;
  state.counters["row_views"] = static_cast<double>(f.page->content()->children().size());
}
BENCHMARK(BM_RankListDragScroll)->Unit(benchmark::kMillisecond)->Iterations(1200);

// The same screen standing still, for comparison: what the page costs without the scroll.
void BM_RankListStill(benchmark::State& state) {
  Fixture f;
  if (!f.harness.hasGraphics() || !f.page || f.page->playerSlots().size() != 200) {
    state.SkipWithError("no GL or no rank page");
    return;
  }
  f.harness.Step(30);
  engine::FrameTimers& timers = f.harness.engine().timers();
  timers.SetEnabled(true);
  timers.Reset();
  bench::MeasuredFrames measured;
  for (auto _ : state) measured.Step(f.harness);
  measured.Report(state, timers);
}
BENCHMARK(BM_RankListStill)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
