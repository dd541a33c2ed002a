// A frame of play under the level HUD on the largest starter level (most goods), offscreen GL at
// 1080 x 1920: the countdown and combo bar ticking, a combo text flying in the effect layer. Reports
// our code's main-thread time per frame (the frame timers; the driver's swap and read-back apart)
// and allocations per frame once warm, every thread's CPU per frame (process_cpu_ms) and the shadow
// maps drawn and patched per frame. The harness does not read each frame back (a test's cost, not
// the game's) and waits for the GPU at the end of each frame, so the rasteriser's time is the
// driver's, not charged to whichever of our GL calls next has to wait.
//   BM_HudFrameWithComboFlyIn       one engine frame; a new combo text starts (untimed) when the last ends
//   BM_LevelFrameWithTheHudHidden   the same frame with the HUD's view hidden: the HUD's cost is the gap
//   BM_HudFrameOverAnEmptyScene     the first frame with the cameras seeing no layer: the board is not
//                                   drawn, so the HUD's own cost is most of the frame and reads clear
//                                   of the board's variation on a loaded machine
//
// Instructions of the measured frames only (the warm-up is shorter and the frames fewer under
// valgrind): valgrind --tool=callgrind --collect-atstart=no --separate-threads=yes hud_bench
#include <valgrind/callgrind.h>

#include <benchmark/benchmark.h>
#include <glm/mat4x4.hpp>

#include "src/core/GameContext.h"
#include "bench/support/AllocCounter.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "bench/FrameCounters.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UISystem.h"
#include "src/board/BoxComponents.h"
#include "src/board/GameController.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/ZEventSystem.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/ids/event/OnGameComboChange.h"
#include "src/core/ids/event/OnShowCombo.h"
#include "src/core/ids/view/Game.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/startup/StrategyVariables.h"
#include "src/ui/level/UIGameView.h"
#include "src/ui/level/UiLevelViews.h"

namespace {

struct Fixture {
  engine::testing::Harness harness{
      {.graphics = true, .width = 1080, .height = 1920, .keepLastFrame = false, .finishGpuEachFrame = true}};
  int level = 1, goods = 0;
  GameController* gc = nullptr;

  Fixture() {
    GameContext::Current().Clear();
    Log::enabled() = false;
    ViewRegistry::Clear();
    ComponentRegistry& r = ComponentRegistry::Instance();
    GameController::InstallLinks();
    RegisterUiLevelViews(r);
    RegisterFxComponents(r);
    RegisterBoxComponents(r);
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    // As the game sets it at boot: pictures and the goods cards are made for the size they are drawn.
    engine::RenderSystem::Get().textureDesignSize = {float(ScreenUtil::DesignWidth), float(ScreenUtil::DesignHeight)};
    UIViewRoot::Build();
    UserSegmentCounters::Init();
    StrategyVariables::Register();
    for (int id = 1; id <= 50; ++id) {
      std::optional<levels::LevelData> l = levels::LevelRepository::LoadLevel(id);
      if (!l) continue;
      int n = 0;
      for (const levels::LevelGoodsEntry& e : l->GoodsEntries) n += 3 * e.Triples;
      if (n > goods) goods = n, level = id;
    }
    PlayerDataStore::SetInt(PlayerDataKey::CurLevel, level);
    PlayerDataStore::SetInt(PlayerDataKey::Life, 5);
    UIMgr::Instance();
    harness.Step(2);
    gc = &GameController::Instance();
    gc->EnterLevel(true, level, nullptr, nullptr, ItemId::None);
    harness.StepUntil([&] { return gc->State == GameState::Play && gc->AreAllBoxesIdle(); }, 1200);
  }
  void TapEmptyCorner() {
    engine::Input& in = engine::Input::Current();
    in.InjectMouseMove({12.f, 12.f});
    in.InjectMouseButton(0, true);
    harness.Step(1);
    in.InjectMouseButton(0, false);
    harness.Step(1);
  }
  UIGameView* hud() { return UIMgr::Instance().GetView<UIGameView>(ViewIds::Game); }
  // A combo on the bar and its text flying up from the board's first box.
  void StartComboFlyIn() {
    gc->Combo = 4;
    gc->ComboTimer = {2.f, 2.f};
    ZEventSystem::DispatchEvent(GameEventIds::OnGameComboChange);
    const glm::vec3 at = gc->Boxes.empty() ? glm::vec3(0.f) : gc->Boxes.front()->GetRoot()->position();
    ZEventSystem::DispatchEvent(GameEventIds::OnShowCombo, engine::Args{4, at});
  }
};

// The screen pixels the UI's drawn triangles cover (each triangle's area, its corners held inside
// the graphic's clip and the screen: exact for the upright quads the HUD draws), counted once per
// triangle, so overlapping graphics count each: the fragments the rasteriser shades for the UI in
// the last frame.
double UiFragments() {
  engine::UISystem& ui = engine::UISystem::Current();
  const glm::vec2 screen(ui.screenSize());
  double area = 0;
  for (const engine::DrawEntry& e : ui.drawList()) {
    engine::Graphic* g = e.graphic;
    if (!g || g->drawsNothing() || e.alpha <= 0.f) continue;
    const glm::mat4 m = g->transform().localToWorldMatrix();
    const glm::vec2 lo = glm::max(glm::vec2(e.clip.x, e.clip.y), glm::vec2(0.f));
    const glm::vec2 hi = glm::min(glm::vec2(e.clip.z, e.clip.w), screen);
    for (const engine::VertexHelper::Part& part : g->GetMesh().parts())
      for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        glm::vec2 p[3];
        float alpha = 0.f;
        for (int k = 0; k < 3; ++k) {
          const engine::UIVertex& v = part.vertices[part.indices[i + k]];
          p[k] = glm::clamp(glm::vec2(m * glm::vec4(v.position, 0.f, 1.f)), lo, hi);
          alpha = std::max(alpha, v.color.a * e.alpha);
        }
        if (alpha > 0.f) area += std::abs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) / 2;
      }
  }
  return area;
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int MeasuredFrames() { return RUNNING_ON_VALGRIND ? 20 : 600; }

// With hideHud, the same frame with the HUD's view hidden (the board alone, no combo text): what the
// HUD costs is the gap between the two. With hideBoard, the cameras draw nothing of the scene.
void RunHudFrame(benchmark::State& state, bool hideHud, bool hideBoard = false) {
  Fixture f;
  if (!f.harness.hasGraphics() || !f.hud()) {
    state.SkipWithError(!f.harness.hasGraphics() ? "no GL" : ("no HUD, game state " + std::to_string(int(f.gc->State))).c_str());
    return;
  }
  // Warm for twelve seconds: the pools hold their combo texts, and the tween pool the blocks of two
  // scroll-row steps (one ending as the next starts). Near the end the player taps an empty corner,
  // as a player does, so the 15-s idle hint stays away through the measured frames.
  const int warmRounds = RUNNING_ON_VALGRIND ? 2 : 8;
  for (int i = 0; i < warmRounds; ++i) {
    f.StartComboFlyIn();
    if (i == warmRounds - 2) f.TapEmptyCorner();
    f.harness.Step(90);
  }
  if (hideHud) {
    f.hud()->gameObject()->SetActive(false);
    f.harness.Step(2);
  }
  if (hideBoard) {
    for (engine::Camera* camera : engine::Camera::allCameras()) camera->cullingMask = 0;
    f.harness.Step(2);
  }
  engine::FrameTimers& timers = f.harness.engine().timers();
  timers.SetEnabled(true);
  timers.Reset();
  long long allocs = 0;
  int flyInFrames = 0;
  int shadowMapsDrawn = 0, shadowMapsPatched = 0;
  long long triangles = 0, shadowTriangles = 0;
  double cpuMs = 0;
  for (auto _ : state) {
    if (!hideHud && f.hud()->RunningComboTexts() == 0) {
      state.PauseTiming();
      f.StartComboFlyIn();
      state.ResumeTiming();
    }
    const long long before = bench::Allocations();
    const double cpu0 = ProcessCpuMs();
    CALLGRIND_TOGGLE_COLLECT;
    f.harness.Step(1);
    CALLGRIND_TOGGLE_COLLECT;
    cpuMs += ProcessCpuMs() - cpu0;
    allocs += bench::Allocations() - before;
    ++flyInFrames;
    const engine::RenderStats& st = engine::RenderSystem::Get().lastFrameStats();
    shadowMapsDrawn += st.shadowMapsDrawn;
    shadowMapsPatched += st.shadowMapsPatched;
    triangles += st.triangles;
    shadowTriangles += st.shadowTriangles;
  }
  benchsupport::ReportFrameTimers(state, timers);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(flyInFrames));
  state.counters["draw_calls"] = engine::RenderSystem::Get().lastFrameStats().drawCalls;
  // Every thread's CPU per frame, the rasteriser's included: the driver's work, whatever share of
  // a loaded machine it got.
  state.counters["process_cpu_ms"] = cpuMs / double(flyInFrames);
  // Shadow maps drawn per frame, and of those the ones redrawn only where casters moved.
  state.counters["shadow_maps_drawn"] = double(shadowMapsDrawn) / double(flyInFrames);
  state.counters["shadow_maps_patched"] = double(shadowMapsPatched) / double(flyInFrames);
  // Triangles submitted per frame (every vertex of them is shaded on the calling thread), and of
  // those the shadow pass's.
  state.counters["triangles"] = double(triangles) / double(flyInFrames);
  state.counters["instanced_draws"] = engine::RenderSystem::Get().lastFrameStats().instancedDraws;
  state.counters["shadow_triangles"] = double(shadowTriangles) / double(flyInFrames);
  state.counters["ui_draw_calls"] = engine::UISystem::Current().lastDrawCalls();
  state.counters["ui_fragments"] = UiFragments();
  state.counters["level"] = f.level;
  state.counters["goods"] = f.goods;
}
void BM_HudFrameWithComboFlyIn(benchmark::State& state) { RunHudFrame(state, false); }
void BM_LevelFrameWithTheHudHidden(benchmark::State& state) { RunHudFrame(state, true); }
void BM_HudFrameOverAnEmptyScene(benchmark::State& state) { RunHudFrame(state, false, true); }
BENCHMARK(BM_HudFrameWithComboFlyIn)->Unit(benchmark::kMillisecond)->Iterations(MeasuredFrames());
BENCHMARK(BM_LevelFrameWithTheHudHidden)->Unit(benchmark::kMillisecond)->Iterations(MeasuredFrames());
BENCHMARK(BM_HudFrameOverAnEmptyScene)->Unit(benchmark::kMillisecond)->Iterations(MeasuredFrames());

}  // namespace

BENCHMARK_MAIN();
