#pragma once
// Tests: the whole game booted in a harness as a first start, against the local backend listening
// on `port` (written into the data folder's backend settings and chosen as the developer tools' test
// backend), in developer mode, up to the Init scene's load. False when the settings do not load.
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "engine/storage/EngineStore.h"
#include "engine/testing/Harness.h"
#include "platform/PlatformServices.h"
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

}  // namespace testapp
