// A frame of play during a drag on the largest starter board (the level with the most goods),
// drawn offscreen at 1080x1920 by the board's own camera and light: the left mouse button holds a
// lifted goods and the pointer moves every frame, through the engine's input, the board's touch
// input, the drag, the controller's frame step (rows, timers, hint) and the render submission.
// Reports our code's main-thread CPU per frame (frame timers), the driver's share, allocations per
// frame and the frames that allocated at all.
//   BM_DragFrameLargestBoard/shadows:1   the board's shadows on, as the game's light casts them
//   BM_DragFrameLargestBoard/shadows:0   off (the renderer's low-quality setting)
#include <benchmark/benchmark.h>

#include "src/core/GameContext.h"
#include "bench/support/AllocCounter.h"
#include "bench/board/BoardWorld.h"

#include <cmath>
#include <optional>

#include "bench/FrameCounters.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/testing/Harness.h"
#include "src/board/BoardArt.h"
#include "src/board/BoxComponents.h"
#include "src/board/GameController.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/board/Install.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/startup/StrategyVariables.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// The screen point of a front goods that can be picked up, none when there is none.
std::optional<glm::vec2> PickablePoint(const GameController& gc) {
  for (GoodsBox* b : gc.Boxes) {
    if (!b || !b->IsActive || !b->IsOpen() || b->IsLocked() || !b->GetRoot()) continue;
    for (GoodsSlotCollider* c : b->GetRoot()->gameObject()->GetComponentsInChildren<GoodsSlotCollider>()) {
      const Goods* g = b->GetGoods(0, c->Index);
      const engine::BoxCollider* box = c->GetComponent<engine::BoxCollider>();
      if (!g || g->IsCovered() || !box) continue;
      const glm::vec2 p(gc.WorldToScreenPoint(c->transform().TransformPoint(box->center)));
      if (p.x > 0.f && p.y > 0.f && p.x < kWidth && p.y < kHeight) return p;
    }
  }
  return std::nullopt;
}

void BM_DragFrameLargestBoard(benchmark::State& state) {
  engine::testing::Harness harness({.graphics = true, .width = kWidth, .height = kHeight, .keepLastFrame = false, .finishGpuEachFrame = true});
  if (!harness.hasGraphics()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  PrepareBoardWorld();
  ScreenUtil::ScreenWidth() = kWidth;
  ScreenUtil::ScreenHeight() = kHeight;
  std::optional<levels::LevelData> largest;
  int goods = 0;
  for (int id = 1; id <= 50; ++id) {
    std::optional<levels::LevelData> l = levels::LevelRepository::LoadLevel(id);
    if (!l) continue;
    int n = 0;
    for (const levels::LevelGoodsEntry& e : l->GoodsEntries) n += 3 * e.Triples;
    if (n > goods) goods = n, largest = l;
  }
  if (!largest) {
    state.SkipWithError("no starter level");
    return;
  }

  GameController& gc = GameController::Instance();
  BoardHost::SetCurrent(&gc);
  gc.CreateScene();
  gc.SetSession(LevelSession::Of(*largest));
  gc.SetBoardViewport({0.f, 0.16f, 1.f, 0.68f});
  gc.StartLevel();
  if (engine::Light* light = gc.SceneLight.GetAlive())
    light->shadows = state.range(0) ? kBoardShadows : engine::LightShadows::None;
  // The boxes' entrance, then the press that lifts a goods.
  harness.StepUntil([&] { return gc.State == GameState::Play && gc.AreAllBoxesIdle(); }, 600);
  harness.Step(30);
  gc.TimeLeft = 1e9f;
  const std::optional<glm::vec2> start = PickablePoint(gc);
  if (!start) {
    state.SkipWithError("no goods to pick up");
    return;
  }
  engine::Input& in = engine::Input::Current();
  in.InjectMouseMove(*start);
  in.InjectMouseButton(0, true);
  harness.Step(1);
  if (!gc.IsDragging()) {
    state.SkipWithError("the press picked nothing up");
    return;
  }
  // The pointer circles over the board; warm until every path has run once.
  int frame = 0;
  auto pointAt = [&](int f) {
    const float a = float(f) * 0.05f;
    return *start + glm::vec2(std::cos(a) * 250.f, std::sin(a) * 350.f);
  };
  for (; frame < 240; ++frame) {
    in.InjectMouseMove(pointAt(frame));
    harness.Step(1);
  }
  harness.engine().timers().SetEnabled(true);
  harness.engine().timers().Reset();
  long long allocs = 0, allocatingFrames = 0;
  for (auto _ : state) {
    in.InjectMouseMove(pointAt(frame++));
    const long long before = bench::Allocations();
    harness.Step(1);
    const long long n = bench::Allocations() - before;
    allocs += n;
    if (n > 0) ++allocatingFrames;
  }
  benchsupport::ReportFrameTimers(state, harness.engine().timers());
  state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
  state.counters["allocating_frames"] = double(allocatingFrames);
  state.counters["still_dragging"] = gc.IsDragging() ? 1 : 0;
  state.counters["level"] = largest->Id;
  state.counters["goods"] = goods;
  in.InjectMouseButton(0, false);
  harness.Step(1);
  gc.DestroyScene();
  BoardHost::SetCurrent(nullptr);
  GameContext::Current().Clear();
}
BENCHMARK(BM_DragFrameLargestBoard)->Unit(benchmark::kMillisecond)->Iterations(1200)->ArgName("shadows")->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
