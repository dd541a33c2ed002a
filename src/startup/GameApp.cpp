#include "src/startup/GameApp.h"

#include <malloc.h>

#include "platform/PlatformContext.h"
#include "src/core/GameContext.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/Logger.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/storage/EngineStore.h"
#include "engine/storage/InstanceLock.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/PlatformServices.h"
#include "src/core/Log.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/config/ExternalResLoader.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/res/AssetsFolderCheck.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/player/PlayerDataStore.h"
#include "src/startup/BootOptions.h"
#include "src/startup/FirstSecondWatch.h"
#include "src/startup/HeapTrim.h"
#include "src/startup/GameSubsystems.h"
#include "src/startup/OnlineBackend.h"
#include "src/startup/StartupScenes.h"

namespace GameApp {
namespace {
constexpr double kFrameSummarySeconds = 5.0;

const std::vector<engine::LaunchOptions::Help>& GameOptions() {
  static const std::vector<engine::LaunchOptions::Help> options = {
      {"--log", "the game's log on for this run, with a frame-time line every few seconds"},
      {"--exit-when-interactive", "quit after the first frame the player can use"},
      {"--backend URL", "play online against this backend (http://host:port) instead of the one inside the game"},
  };
  return options;
}

// The value of --backend ("" when not given); takes it out of `launch.rest`, so that it is not read
// as an unknown argument. A --backend without a value or with a bad address is a problem.
std::string TakeBackendOption(engine::LaunchOptions& launch, std::vector<std::string>& problems) {
  auto it = std::find(launch.rest.begin(), launch.rest.end(), "--backend");
  if (it == launch.rest.end()) return "";
  std::string url;
  if (it + 1 == launch.rest.end()) {
    problems.push_back("--backend needs a value");
  } else {
    url = *(it + 1);
    launch.rest.erase(it + 1);
    std::string problem;
    if (!OnlineBackend::ParseUrl(url, &problem)) problems.push_back(problem);
  }
  launch.rest.erase(std::find(launch.rest.begin(), launch.rest.end(), "--backend"));
  return url;
}

// -1 to go on; otherwise the exit code: 0 after --help, 2 for a bad value or an unknown option.
int CheckOptions(engine::LaunchOptions& launch, std::string& backendUrl) {
  std::vector<std::string> flags;
  for (const auto& o : GameOptions()) flags.push_back(o.option.substr(0, o.option.find(' ')));
  std::vector<std::string> problems = launch.errors;
  backendUrl = TakeBackendOption(launch, problems);
  for (const auto& u : launch.Unknown(flags))
    problems.push_back((u.rfind('-', 0) == 0 ? "unknown option: " : "unexpected argument: ") + u);
  const std::string usage = engine::LaunchOptions::Usage("goods_sort", GameOptions());
  if (!problems.empty()) {
    for (const auto& p : problems) std::fprintf(stderr, "goods_sort: %s\n", p.c_str());
    std::fputs(usage.c_str(), stderr);
    return 2;
  }
  if (launch.help) {
    std::fputs(usage.c_str(), stdout);
    return 0;
  }
  return -1;
}
}  // namespace

int Main(int argc, const char* const* argv, const GameSubsystems::InstallOptions& install) {
  const auto processStart = std::chrono::steady_clock::now();
  // Large blocks (the software rasteriser's textures and buffers, decoded pictures) in mappings of
  // their own, so that freeing one gives its memory back; left to itself the allocator raises this
  // bound after each such free and later ones stay in the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  try {
    // The owners of every manager, the platform's below the game's; made before the engine, so
    // they outlive it.
    // The backend inside the game goes last, after every client of it.
    OnlineBackend online;
    PlatformContext platform;
    GameContext game;
    engine::EngineOptions options;
    options.launch = engine::LaunchOptions::Parse(argc, argv);
    std::string backendUrl;
    if (const int rc = CheckOptions(options.launch, backendUrl); rc >= 0) return rc;
    if (const std::string problem = AssetsFolderCheck::Problem(PackagedResources::AssetsDir()); !problem.empty()) {
      std::fprintf(stderr, "goods_sort: the asset folder is missing or incomplete: %s\n"
                           "goods_sort: build the game (it packs build/<preset>/assets) or point GAME_ASSETS_DIR at "
                           "a packed asset folder\n", problem.c_str());
      return 1;
    }
    options.graphics = true;
    // A store without the first run's mark never stands in for a backup that has the player.
    options.storeKeptKey = PlayerDataStore::KeyName(PlayerDataKey::HasInit);
    const bool log = options.launch.Has("--log");
    const bool exitWhenInteractive = options.launch.Has("--exit-when-interactive");
    if (log) {
      Log::enabled() = true;
      game.Get<BootOptions>().forceLog = true;
    }
    // Headless runs (tests, captures) step the clock by one frame time and never sleep.
    options.headlessFrameStep = 1.0 / 60.0;
    engine::Engine engine(std::move(options));
    const auto instance = engine::InstanceLock::Acquire(engine.dataDir());  // held until the process ends
    if (!instance) return 1;
    // The makers' switch (tools, test backends, online-parameter overrides): the packaged setting,
    // overridden by a developer.json in the data folder. The makers' external folders live inside
    // the data folder.
    DeveloperMode::LoadSettings(engine::Paths::AssetsDir(), engine::Paths::DataDir());
    ExternalResLoader::SetBaseFolder(engine.dataDir());
    if (DeveloperMode::IsOn()) Log::Info("[Boot] developer mode on");
    // The frame timers run under --log and in developer mode; --log adds a line every few seconds.
    engine.timers().SetEnabled(log || DeveloperMode::IsOn());
    if (log) engine.timers().logIntervalSeconds = kFrameSummarySeconds;

    PlatformServices::InstallLocal();
    game.engine = &engine;
    online.Choose(backendUrl, engine.dataDir());
    GameSubsystems::InstallAll(game, install);
    StartupScenes::RegisterAll(engine.scenes());
    // Every fault is logged; a debug or test build stops here, before the first scene.
    if (!GameSubsystems::CheckAtBoot(game)) return 1;

    // Pictures go to the GPU at the size this window draws them (the art is made for the design size).
    engine::RenderSystem::Get().textureDesignSize = {float(ScreenUtil::DesignWidth), float(ScreenUtil::DesignHeight)};

    // Once a scene switch has ended and its first frames have drawn (the new scene's pictures
    // decoded and uploaded, the loading screen's program builds done), the space those transient
    // buffers left inside the heap goes back to the system.
    HeapTrimAfterSwitch heapTrim;
    engine.AddSystem(engine::FramePhase::EndOfFrame, [&] { heapTrim.Frame(SceneSwitcher::IsSwitching()); }, 1002);

    // The first frame after the first scene switch has ended is the first the player can use.
    bool interactive = false;
    engine.AddSystem(engine::FramePhase::Update, [&] {
      if (interactive) return;
      SceneId s = SceneSwitcher::GetCurrentScene();
      if ((s != SceneId::Main && s != SceneId::Game) || SceneSwitcher::IsSwitching()) return;
      interactive = true;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - processStart);
      Log::InfoFormat("[Boot] first interactive frame: scene {0}, frame {1}, {2} ms after start",
                      std::string(SceneIdName(s)), engine::Time::frameCount(), static_cast<int>(ms.count()));
      if (exitWhenInteractive) engine.Quit();
    }, 1000);

    PageReleaseAfterSettle pageRelease;
    engine.AddSystem(engine::FramePhase::Update, [&] {
      pageRelease.Frame(interactive && !SceneSwitcher::IsSwitching(), SceneSwitcher::GetCurrentScene(),
                        std::chrono::steady_clock::now());
    }, 1002);

    // Where the frame timers run: the frames of the first second after each scene switch that took
    // over kSlowFrameMs (a program or picture made on a first draw shows here), then one line for
    // that second. Read at the start of the next frame, so the frame seen is a whole one.
    FirstSecondWatch firstSecond;
    engine.AddSystem(engine::FramePhase::Update, [&] {
      if (engine.timers().enabled())
        firstSecond.Frame(engine.timers(), SceneSwitcher::IsSwitching(), SceneIdName(SceneSwitcher::GetCurrentScene()),
                          std::chrono::steady_clock::now());
    }, 1001);

    // Frame pacing at the target frame rate; a headless run only steps its clock by one frame.
    auto nextFrame = std::chrono::steady_clock::now();
    engine.AddSystem(
        engine::FramePhase::EndOfFrame,
        [&] {
          const int fps = ScreenUtil::targetFrameRate() > 0 ? ScreenUtil::targetFrameRate() : 60;
          if (engine::SteppedClock* stepped = engine.steppedClock()) {
            stepped->SetStep(1.0 / fps);
            return;
          }
          nextFrame += std::chrono::microseconds(1'000'000 / fps);
          const auto now = std::chrono::steady_clock::now();
          engine::FrameTimers::Scope idle(&engine.timers(), engine::TimedPhase::Idle);
          if (nextFrame > now) std::this_thread::sleep_until(nextFrame);
          else nextFrame = now;
        },
        1000);

    engine::StoreOf(engine);  // opened now, so it is saved on pause and on quit
    engine.scenes().LoadScene(static_cast<int>(SceneId::Init));
    const int rc = engine.Run();
    if (engine.timers().enabled() && engine.timers().totalFrames() > 0)
      engine::Logger::Write(engine::LogLevel::Info,
                            fmt::format("[Frame] whole run: {} frames, our code {:.3f} ms per frame ({:.3f} ms of CPU), "
                                        "driver {:.3f} ms per frame ({:.3f} ms of CPU)",
                                        engine.timers().totalFrames(), engine.timers().OurCodePerFrameMs(),
                                        engine.timers().OurCodeCpuPerFrameMs(), engine.timers().DriverPerFrameMs(),
                                        engine.timers().DriverCpuPerFrameMs()));
    return rc;
  } catch (const std::exception& e) {
    engine::Logger::Write(engine::LogLevel::Error, std::string("goods_sort: ") + e.what());
    return 1;
  }
}

}  // namespace GameApp
