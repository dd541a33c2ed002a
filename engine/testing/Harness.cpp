/*
 * Wraps one engine in a manually clocked, headless session with its own temporary folder, which
 * holds the engine's data until the destructor deletes it. Stepping moves the clock and runs
 * frames; pixel queries all go through lastFrame(), which reads the window at most once per frame
 * number and caches the image.
 */
#include "engine/testing/Harness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Logger.h"
#include "engine/core/Random.h"
#include "engine/core/Window.h"

namespace fs = std::filesystem;

namespace engine::testing {

namespace {
std::string MakeTempDir() {
  std::string base = (fs::temp_directory_path() / "goods_sort_test_XXXXXX").string();
  std::vector<char> buf(base.begin(), base.end());
  // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy.
  buf.push_back('\0');
  if (char* d = mkdtemp(buf.data())) return d;
  std::error_code ec;
  std::string fallback = (fs::temp_directory_path() / ("goods_sort_test_" + std::to_string(getpid()))).string();
  fs::create_directories(fallback, ec);
  return fallback;
}
}  // namespace

Harness::Harness() : Harness(HarnessOptions{}) {}

Harness::Harness(HarnessOptions options) : dataDir_(MakeTempDir()) {
  EngineOptions eo;
  eo.manualClock = true;
  eo.graphics = options.graphics;
  eo.dataDir = dataDir_;
  eo.storeFile = options.storeFile;
  eo.storeKeptKey = options.storeKeptKey;
  // Read back per frame by the engine, every frame costs a wait for the rasteriser and a copy of
  // the screen; lastFrame() reads only the frames a test looks at.
  keepLastFrame_ = options.graphics && options.keepLastFrame;
  eo.keepLastFrame = false;
  eo.finishGpuEachFrame = options.finishGpuEachFrame && !GpuThrottledByEnvironment();
  eo.throttleFrames = options.throttleFrames;
  eo.launch.headless = true;
  eo.launch.width = options.width;
  eo.launch.height = options.height;
  eo.launch.dataDir = dataDir_;
  engine_ = std::make_unique<Engine>(std::move(eo));
  engine_->random().seed(options.randomSeed);
  if (options.loadScene >= 0) engine_->scenes().LoadScene(options.loadScene);
}

Harness::~Harness() {
  // The engine goes first, so nothing it owns still uses the folder when it is removed.
  engine_.reset();
  std::error_code ec;
  fs::remove_all(dataDir_, ec);
}

void Harness::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) {
    engine_->manualClock()->Advance(dt);
    engine_->RunFrame();
  }
}

bool Harness::StepUntil(const std::function<bool()>& pred, int maxFrames, float dt) {
  // The predicate is tested before each step, so one already true runs no frame. It is called
  // again for the result: with maxFrames 3 and never true, that makes 3 steps and 4 calls, so it
  // should tolerate repeats.
  for (int i = 0; i < maxFrames && !pred(); ++i) Step(1, dt);
  return pred();
}

const Image& Harness::lastFrame() const {
  Window* window = engine_->window();
  const int frame = engine_->clock().frameCount();
  // lastFrameNumber_ starts at 0, so a frame count of 0 reads nothing. Inside a frame the earlier
  // cached picture is returned, not a partly drawn one.
  if (keepLastFrame_ && window && frame != lastFrameNumber_ && !engine_->inFrame()) {
    window->MakeCurrent();
    lastFrame_ = window->ReadPixels();
    lastFrameNumber_ = frame;
  }
  return lastFrame_;
}

bool Harness::CapturePng(const std::string& path) const {
  const Image& frame = lastFrame();
  if (frame.empty()) {
    Logger::Write(LogLevel::Error, "Harness: no frame to capture (graphics off or no frame run yet)");
    return false;
  }
  return frame.SavePng(path);
}

glm::u8vec4 Harness::ReadPixel(int x, int y) const { return lastFrame().At(x, y); }

}  // namespace engine::testing
