#pragma once
// Tests: the whole game booted in a harness as a first start, against the local backend listening
// on `port` (written into the data folder's backend settings and chosen as the developer tools' test
// backend), in developer mode, up to the Init scene's load. False when the settings do not load.
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "engine/storage/EngineStore.h"
#include "engine/testing/Harness.h"
#include "platform/PlatformServices.h"
#include "src/backend/client/Async.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/GameController.h"
#include "src/core/GameContext.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/player/PlayerDataStore.h"
#include "src/startup/GameSubsystems.h"
#include "src/startup/StartupScenes.h"

namespace testapp {

inline bool BootAgainstLocalBackend(engine::testing::Harness& h, int port) {
  nlohmann::json settings;
  std::ifstream(std::string(GAME_SOURCE_DIR) + "/assets/settings/backend.json") >> settings;
  settings["testHostName"] = "127.0.0.1";
  settings["testPort"] = port;
  std::ofstream(h.dataDir() + "/backend.json") << settings.dump();
  if (!velmora::VelmoraConfig::LoadFrom(h.dataDir() + "/backend.json")) return false;
  DeveloperMode::Set(true);
  PlatformServices::InstallLocal();
  GameContext& game = GameContext::Current().WithEngine(&h.engine());
  GameSubsystems::InstallAll(game);
  StartupScenes::RegisterAll(h.scenes());
  engine::StoreOf(h.engine());
  PlayerDataStore::SetInt(PlayerDataKey::VelmoraInitDataIndex, 2);
  h.scenes().LoadScene(static_cast<int>(SceneId::Init));
  return true;
}

// Undoes BootAgainstLocalBackend once the test is done with the game, before the harness goes.
inline void ShutDownBootedGame() {
  GameController::Instance().DestroyScene();
  PlatformServices::UninstallLocal();
  DeveloperMode::Set(false);
  GameContext::Current().Clear();  // every manager, the service layer and the client's thread
}

// Whether a post to the backend is out or its reply waits for the main thread.
inline bool BackendReplyOutstanding() {
  return velmora::HttpTools::InFlight() > 0 || velmora::CompletionQueue::Pending() > 0;
}

// Steps frames until `pred` holds, at most `frames` of them; a frame taken while a post to the
// backend is out (or its reply waits for the main thread) takes no game time and does not count,
// up to 30 s of the wall clock, so a slow reply on a loaded machine is waited for, not raced.
inline bool StepUntilLanded(engine::testing::Harness& h, const std::function<bool()>& pred, int frames) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = 0; i < frames;) {
    if (pred()) return true;
    if (BackendReplyOutstanding()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      h.Step(1, 0.f);
      continue;
    }
    h.Step();
    ++i;
  }
  return pred();
}

// One frame of `dt` game seconds; then, while a post to the backend is out or its reply waits for
// the main thread, frames that take no game time, until the reply has landed (20 s at most of the
// wall clock). A poll's reply then arrives before the next poll is due however slow the machine.
inline bool StepAndLand(engine::testing::Harness& h, float dt) {
  h.Step(1, dt);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (BackendReplyOutstanding()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    h.Step(1, 0.f);
  }
  return true;
}

}  // namespace testapp
