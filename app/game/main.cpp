// The game executable: engine launch options, the four scenes, the frame loop.
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/Logger.h"
#include "engine/core/Scene.h"
#include "engine/storage/KeyValueStore.h"

int main(int argc, char** argv) {
  try {
    engine::EngineOptions options;
    options.launch = engine::LaunchOptions::Parse(argc, argv);
    options.graphics = true;
    engine::Engine engine(std::move(options));

    engine::SceneManager& scenes = engine.scenes();
    scenes.RegisterScene(0, "Init", [](engine::Scene&) {});
    scenes.RegisterScene(1, "Start", [](engine::Scene&) {});
    scenes.RegisterScene(2, "Main", [](engine::Scene&) {});
    scenes.RegisterScene(3, "Game", [](engine::Scene&) {});

    engine.store();  // opened now, so it is saved on pause and on quit
    scenes.LoadScene(0);
    return engine.Run();
  } catch (const std::exception& e) {
    engine::Logger::Write(engine::LogLevel::Error, std::string("goods_sort: ") + e.what());
    return 1;
  }
}
