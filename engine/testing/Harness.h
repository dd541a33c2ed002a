#pragma once
// The headless harness tests use: a fresh Engine per test with a ManualClock and a temporary data
// folder (removed afterwards), optionally with an offscreen GL window.
//
//   engine::testing::Harness h;                        // no graphics
//   engine::testing::Harness g({.graphics = true, .width = 540, .height = 960});
//   auto* go = engine::GameObject::Create("Thing");
//   h.Step();           // one frame of 1/60 s
//   h.Step(30, 0.1f);   // 30 frames of 0.1 s
//   g.CapturePng("out.png"); auto px = g.ReadPixel(10, 10);  // of the last frame, (0,0) top left
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine::testing {

struct HarnessOptions {
  bool graphics = false;
  int width = 540;
  int height = 960;
  // Scenes registered before the first frame; none loaded unless loadScene >= 0.
  int loadScene = -1;
  // Store file in the temp data folder ("" = in memory).
  std::string storeFile = "prefs.sqlite";
  // EngineOptions::storeKeptKey.
  std::string storeKeptKey{};
  uint32_t randomSeed = 12345;
  // With graphics: the last frame's pixels for lastFrame(), ReadPixel and CapturePng, read back
  // from the window when first asked for after a frame (a headless window keeps its picture after
  // the swap until the next frame draws). Benchmarks turn it off.
  bool keepLastFrame = true;
  // Waits for the GPU at the end of each frame, so its work is timed as the driver's. Under
  // GAME_BENCH_GPU=throttle in the environment it is off: frames run as the game runs them, held
  // only by the frame throttle (see GpuThrottledByEnvironment).
  bool finishGpuEachFrame = false;
  // EngineOptions::throttleFrames.
  bool throttleFrames = true;
};

class Harness {
 public:
  Harness();
  explicit Harness(HarnessOptions options);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Engine& engine() { return *engine_; }
  ManualClock& clock() { return *engine_->manualClock(); }
  SceneManager& scenes() { return engine_->scenes(); }
  const std::string& dataDir() const { return dataDir_; }
  bool hasGraphics() const { return engine_->window() != nullptr; }

  // Runs `frames` frames, each advancing the clock by dt seconds.
  void Step(int frames = 1, float dt = 1.f / 60.f);
  // Steps until pred() is true or maxFrames ran; returns pred().
  bool StepUntil(const std::function<bool()>& pred, int maxFrames = 600, float dt = 1.f / 60.f);
  // The last frame's picture (graphics only).
  bool CapturePng(const std::string& path) const;
  glm::u8vec4 ReadPixel(int x, int y) const;
  const Image& lastFrame() const;

 private:
  std::string dataDir_;
  std::unique_ptr<Engine> engine_;
  bool keepLastFrame_ = false;
  // The picture of frame lastFrameNumber_, read on demand.
  mutable Image lastFrame_;
  mutable int lastFrameNumber_ = 0;
};

using TestEngine = Harness;

// GAME_BENCH_GPU=throttle: the harnesses leave the per-frame GPU wait off whatever their options say.
inline bool GpuThrottledByEnvironment() {
  const char* v = std::getenv("GAME_BENCH_GPU");
  return v && std::string_view(v) == "throttle";
}

// Runs a change once, from its own Update: inside the frame, after the systems that update before
// the components (the interface's walk of its canvases, for one). Set `once`, then step a frame.
class RunOnceInUpdate : public Component {
 public:
  std::function<void()> once;
  void Update() override {
    if (auto f = std::exchange(once, nullptr)) f();
  }
};

}  // namespace engine::testing
