// The largest starter board (the 13 boxes of map 35 laid out as normal boxes, every slot filled, two
// visible layers, gold coats and outlines in use) drawn offscreen at 1080x1920 with the board's
// light, its shadows on (1) or off (0). Reports our code's main-thread time per frame and the
// driver's (frame timers; the driver's share holds the software rasteriser's wait), the frame's
// wall time, every thread's CPU per frame (process_cpu_ms: the rasteriser's threads included, so the
// driver's work reads the same whatever share of a loaded machine it got), and draw calls per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "BuildPaths.h"
#include "bench/FrameCounters.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "src/board/BoardArt.h"
#include "src/board/BoxKinds.h"
#include "src/board/GameController.h"
#include "src/board/Goods.h"
#include "src/board/GoodsView.h"
#include "src/board/Install.h"
#include "src/core/Pools.h"
#include "src/core/Singleton.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"

namespace {

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

std::unique_ptr<engine::Engine> MakeEngine() {
  setenv("GAME_ASSETS_DIR", GAME_BINARY_DIR "/assets", 0);
  engine::EngineOptions o;
  o.graphics = true;
  o.launch.headless = true;
  o.launch.width = 1080;
  o.launch.height = 1920;
  o.manualClock = true;
  o.storeFile = "";
  o.dataDir = "/tmp/goods_render_bench_data";
  o.frameTimers = true;
  o.finishGpuEachFrame = true;
  return std::make_unique<engine::Engine>(o);
}

struct Board {
  std::vector<std::unique_ptr<GoodsBox>> boxes;
  GameController* gc = nullptr;

  explicit Board(bool shadows) {
    GameContext::Current().Clear();
    RegisterFxComponents(ComponentRegistry::Instance());
    GameContext& game = GameContext::Current().WithEngine(nullptr);
    board::Install(game);
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    gc = &GameController::Instance();
    BoardHost::SetCurrent(gc);
    gc->CreateScene();
    // The scene's own camera and its light make way for the benchmark's, whose camera looks at the
    // world's origin.
    gc->GameCamera.GetAlive()->gameObject()->SetActive(false);
    gc->GameRoot.GetAlive()->transform().SetPosition(glm::vec3(0.f));

    engine::GameObject* camGo = engine::GameObject::Create("GameCamera");
    camGo->transform().SetPosition({3.5f, 2.4f, -15.f});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->fieldOfView = 30.f;
    gc->GameCamera = cam;
    gc->CameraTransform = &camGo->transform();
    engine::GameObject* lightGo = engine::GameObject::Create("Directional Light");
    lightGo->transform().SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0.35f, -0.7f, 1.f)), {0.f, 1.f, 0.f}));
    auto* light = lightGo->AddComponent<engine::Light>();
    light->shadows = shadows ? kBoardShadows : engine::LightShadows::None;  // the board's light
    engine::GameObject* wall = engine::GameObject::Create("BGWALL", gc->GameRoot.GetAlive());
    wall->transform().SetLocalPosition({3.5f, 2.4f, 1.2f});
    wall->AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::Quad(16.f, 16.f));
    wall->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create(engine::BuiltinShaders::Diffuse));

    static const char* kNames[] = {"apple", "cola_can", "orange", "milk_carton", "ball", "donut", "cupcake",
                                   "robot", "banana", "rubber_duck", "lemon", "juice_box", "pear", "dice"};
    const int places[13][2] = {{0, 0}, {6, 0}, {12, 0}, {0, 4}, {6, 4}, {12, 4}, {0, 8},
                               {6, 8}, {12, 8}, {0, 12}, {6, 12}, {18, 0}, {18, 4}};
    int n = 0;
    for (auto [col, row] : places) {
      auto box = std::make_unique<NormalBox>();
      box->Placement.Serial = int(boxes.size()) + 1;
      box->Placement.Type = static_cast<int>(box->GetBoxType());
      box->Placement.Column = box->Column = col;
      box->Placement.Row = box->Row = row;
      box->Build(gc->GetGameRoot());
      glm::vec3 p = GameController::GetBoxCenter(col, row, 6, true, glm::vec3(0.f));
      box->SetLocalPosition(p.x, p.y, p.z);
      for (int layer = 0; layer < 2; ++layer)
        for (int s = 0; s < 3; ++s) {
          Goods* g = Pool<Goods>::Get();
          g->EntityName = kNames[(n++ * 5) % 14];
          box->AppendGoods(g);
        }
      box->RefreshViews(true);
      boxes.push_back(std::move(box));
    }
    // Gold on one goods in three, levels 1-4; two hinted goods and one lifted show outlines.
    int k = 0;
    for (auto& b : boxes)
      for (Goods* g : *b->GetLayer(0)) {
        if (g && k % 3 == 0) g->SetGoldCoat(1 + (k / 3) % 4);
        ++k;
      }
    (*boxes[1]->GetLayer(0))[0]->SetHighlighted(true);
    (*boxes[2]->GetLayer(0))[1]->SetHighlighted(true);
    (*boxes[4]->GetLayer(0))[2]->Lift();
  }
  ~Board() {
    for (auto& b : boxes) b->Clear();
    boxes.clear();
    gc->DestroyScene();
    BoardHost::SetCurrent(nullptr);
    GameContext::Current().Clear();
  }
};

// One measured frame, apart so that a profiler can count it alone:
//   valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*' goods_render_bench --benchmark_filter=shadows:1
// counts the instructions of the measured frames only (one under callgrind's slowness), warm-up excluded.
[[gnu::noinline]] void MeasuredFrame(engine::Engine& engine) { engine.RunFrame(); }

void BM_GoodsBoardFrame(benchmark::State& state) {
  auto engine = MakeEngine();
  if (!engine->window()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  {
    Board board(state.range(0) != 0);
    for (int i = 0; i < 5; ++i) engine->RunFrame();  // warm-up: programs, buffers, the shadow map
    engine->timers().Reset();
    double totalMs = 0;
    const double cpu0 = ProcessCpuMs();
    for (auto _ : state) {
      auto t0 = std::chrono::steady_clock::now();
      MeasuredFrame(*engine);
      totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    const double cpuMs = ProcessCpuMs() - cpu0;
    benchsupport::ReportFrameTimers(state, engine->timers());
    state.counters["process_cpu_ms"] = cpuMs / double(state.iterations());
    const engine::RenderStats& st = engine::RenderSystem::Get().lastFrameStats();
    state.counters["wall_ms"] = totalMs / double(state.iterations());
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["shadow_draws"] = st.shadowDrawCalls;
    state.counters["instanced_draws"] = st.instancedDraws;
    state.counters["commands"] = st.commands;
  }
}

}  // namespace

BENCHMARK(BM_GoodsBoardFrame)->Arg(1)->Arg(0)->ArgName("shadows")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
