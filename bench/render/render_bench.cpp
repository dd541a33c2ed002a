// A board-sized scene drawn offscreen at 1080x1920: 300 lit meshes under a perspective camera and
// 100 sprites. Reports milliseconds per frame (wall time, GL finished), our code's and the driver's
// share of it (frame timers), and draw calls per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "bench/FrameCounters.h"

using namespace engine;

namespace {

std::unique_ptr<Engine> MakeEngine() {
  EngineOptions o;
  o.graphics = true;
  o.launch.headless = true;
  o.launch.width = 1080;
  o.launch.height = 1920;
  o.manualClock = true;
  o.storeFile = "";
  o.dataDir = "/tmp/render_bench_data";
  o.frameTimers = true;
  o.finishGpuEachFrame = true;  // the rasteriser's time is the driver's, inside the frame
  return std::make_unique<Engine>(o);
}

// Materials of the 300 meshes: 0 = 6 shared materials (kinds of goods); 1 = one copy per mesh, as
// goods views make them, still alike; 2 = one copy per mesh, each with its own colour (nothing merges).
void BuildBoard(int materials) {
  auto* camGo = GameObject::Create("Board Camera");
  camGo->transform().SetPosition({0, 0, -30});
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 50.f;
  auto* sun = GameObject::Create("Sun");
  sun->transform().SetRotation(glm::quat(glm::radians(glm::vec3(40.f, -30.f, 0.f))));
  sun->AddComponent<Light>();

  auto cube = Mesh::Cube(0.8f);
  std::shared_ptr<Material> kinds[6];
  for (int k = 0; k < 6; ++k) {
    auto tex = Texture2D::Create(64, 64, Color32(uint8_t(40 * k), uint8_t(255 - 40 * k), 128, 255));
    kinds[k] = Material::Create(BuiltinShaders::Diffuse);
    kinds[k]->SetMainTexture(tex);
  }
  // 300 goods on 20 rows of 15, in three depth layers.
  for (int i = 0; i < 300; ++i) {
    auto* go = GameObject::Create("Goods " + std::to_string(i));
    int col = i % 15, row = (i / 15) % 20;
    go->transform().SetPosition({-7.f + col, -9.5f + row, float(i % 3) * 0.9f});
    go->transform().SetRotation(glm::quat(glm::radians(glm::vec3(0.f, 15.f * float(i % 7), 0.f))));
    go->AddComponent<MeshFilter>()->SetMesh(cube);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(kinds[i % 6]);
    if (materials >= 1) r->material();
    if (materials == 2) r->material()->SetColor(Color(1.f, 1.f - float(i) / 600.f, 1.f, 1.f));
  }
  // 100 sprites from one atlas, on two sorting orders.
  auto atlas = Texture2D::Create(256, 256, Color32(255, 255, 255, 255));
  std::shared_ptr<Sprite> icons[4];
  for (int k = 0; k < 4; ++k) icons[k] = Sprite::Create(atlas, Rect(float(k * 64), 0, 64, 64), {0.5f, 0.5f}, 100.f);
  for (int i = 0; i < 100; ++i) {
    auto* go = GameObject::Create("Sprite " + std::to_string(i));
    go->transform().SetPosition({-6.f + float(i % 10) * 1.3f, -8.f + float(i / 10) * 1.7f, -2.f});
    auto* s = go->AddComponent<SpriteRenderer>();
    s->SetSprite(icons[i % 4]);
    s->SetSortingOrder(i % 2);
  }
}

void BM_BoardFrame(benchmark::State& state) {
  auto engine = MakeEngine();
  if (!engine->window()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  BuildBoard(int(state.range(0)));
  for (int i = 0; i < 3; ++i) engine->RunFrame();  // warm-up: programs, buffers, textures
  engine->timers().Reset();
  double totalMs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    engine->RunFrame();
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  benchsupport::ReportFrameTimers(state, engine->timers());
  const RenderStats& st = RenderSystem::Get().lastFrameStats();
  state.counters["ms_per_frame"] = totalMs / double(state.iterations());
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["commands"] = st.commands;
  state.counters["sprite_quads"] = st.quads;
  state.counters["triangles"] = st.triangles;
}

// The same frame with only the camera: what clearing and presenting 1080x1920 costs by itself.
void BM_CameraOnlyFrame(benchmark::State& state) {
  auto engine = MakeEngine();
  if (!engine->window()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  GameObject::Create("Board Camera")->AddComponent<Camera>();
  for (int i = 0; i < 3; ++i) engine->RunFrame();
  engine->timers().Reset();
  for (auto _ : state) engine->RunFrame();
  benchsupport::ReportFrameTimers(state, engine->timers());
  state.counters["draw_calls"] = RenderSystem::Get().lastFrameStats().drawCalls;
}

}  // namespace

BENCHMARK(BM_CameraOnlyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoardFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("materials")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
