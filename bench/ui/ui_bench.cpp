// A canvas of 500 images and 100 labels: the cost of a frame and of a text change.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "bench/FrameCounters.h"

using namespace engine;

namespace {

// Builds one canvas in a headless engine and drives it by hand: each Step moves the manual clock
// on by 1/60 s and then runs one frame, so animation time does not depend on machine speed. The
// constructor ends with two frames, which keeps first-frame work out of the timed loops. Every
// benchmark makes its own scene, and the text ones reach into labels to change them.
struct UIScene {
  std::unique_ptr<Engine> engine;
  std::vector<Text*> labels;
  void Step() {
    engine->manualClock()->Advance(1 / 60.0);
    engine->RunFrame();
  }
  bool hasGraphics() const { return engine->window() != nullptr; }
  UIScene() {
    // Headless 1080×1920 window, manual clock, in-memory store; no per-frame read-back.
    EngineOptions eo;
    eo.graphics = true;
    eo.manualClock = true;
    eo.storeFile = "";
    eo.launch.headless = true;
    eo.launch.width = 1080;
    eo.launch.height = 1920;
    eo.frameTimers = true;
    eo.finishGpuEachFrame = true;
    engine = std::make_unique<Engine>(eo);
    GameObject* canvas = UISystem::CreateRootCanvas("Canvas");
    auto tex = Texture2D::Create(64, 64, Color32(200, 120, 40));
    auto sprite = Sprite::Create(tex, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100.f, glm::vec4(8));
    for (int i = 0; i < 500; ++i) {
      GameObject* go = UISystem::CreateUIObject("Img" + std::to_string(i), canvas);
      auto* rt = static_cast<RectTransform*>(&go->transform());
      rt->SetSizeDelta({80, 80});
      // A grid of 25 columns and 20 rows: image 499 is in column 24, row 19, at (508, 810).
      // Columns are 42 apart but images 80 wide, so neighbours in a row overlap.
      rt->SetAnchoredPosition({-500.f + (i % 25) * 42.f, -900.f + (i / 25) * 90.f});
      auto* img = go->AddComponent<UIImage>();
      img->SetSprite(sprite);
      img->SetType(i % 2 ? UIImage::Type::Sliced : UIImage::Type::Simple);
    }
    for (int i = 0; i < 100; ++i) {
      GameObject* go = UISystem::CreateUIObject("Label" + std::to_string(i), canvas);
      auto* rt = static_cast<RectTransform*>(&go->transform());
      rt->SetSizeDelta({200, 50});
      rt->SetAnchoredPosition({-430.f + (i % 5) * 215.f, -900.f + (i / 5) * 90.f});
      auto* t = go->AddComponent<Text>();
      t->SetFontSize(32);
      t->SetText("Level " + std::to_string(i) + " 中文");
      labels.push_back(t);
    }
    Step();
    Step();
  }
};

void BM_UIFrame(benchmark::State& state) {
  UIScene s;
  if (!s.hasGraphics()) {
    state.SkipWithError("no GL");
    return;
  }
  // Drops the timings of the frames the constructor ran, so the report covers the loop alone.
  s.engine->timers().Reset();
  for (auto _ : state) s.Step();
  benchsupport::ReportFrameTimers(state, s.engine->timers());
  auto& ui = UISystem::Current();
  state.counters["drawCalls"] = ui.lastDrawCalls();
  state.counters["vertices"] = ui.lastVertexCount();
}
BENCHMARK(BM_UIFrame)->Unit(benchmark::kMillisecond);

void BM_UITextChangeLayout(benchmark::State& state) {
  UIScene s;
  int n = 0;
  for (auto _ : state) {
    Text* t = s.labels[n % 100];
    // The number grows on each pass, so a label never gets the text it already has: at n = 100
    // label 0 goes from "Coins 0" to "Coins 100". No frame runs here, so the mesh is asked for
    // directly.
    t->SetText("Coins " + std::to_string(n++));
    benchmark::DoNotOptimize(t->GetMesh().vertexCount());
  }
}
BENCHMARK(BM_UITextChangeLayout)->Unit(benchmark::kMicrosecond);

void BM_UIFrameWithOneTextChange(benchmark::State& state) {
  UIScene s;
  int n = 0;
  s.engine->timers().Reset();
  for (auto _ : state) {
    // Changed before the step, so the new text falls within the frame being timed; the other 99
    // labels stay as they were.
    s.labels[n % 100]->SetText("Score " + std::to_string(n));
    ++n;
    s.Step();
  }
  benchsupport::ReportFrameTimers(state, s.engine->timers());
}
BENCHMARK(BM_UIFrameWithOneTextChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
