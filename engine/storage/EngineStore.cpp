#include "engine/storage/EngineStore.h"

#include <filesystem>

namespace engine {
namespace {
struct EngineStore {
  explicit EngineStore(Engine& e) : engine(e) {
    const std::string& file = e.options().storeFile;
    if (file.empty()) store = KeyValueStore::OpenInMemory();
    else store = KeyValueStore::Open((std::filesystem::path(e.dataDir()) / file).string());
    pauseId = e.onApplicationPause.Add([this](bool paused) {
      if (paused) store->Save();
    });
    quitId = e.onApplicationQuit.Add([this] { store->Save(); });
  }
  ~EngineStore() {
    engine.onApplicationPause.Remove(pauseId);
    engine.onApplicationQuit.Remove(quitId);
  }
  Engine& engine;
  std::unique_ptr<KeyValueStore> store;
  int pauseId = 0;
  int quitId = 0;
};
}  // namespace

KeyValueStore& StoreOf(Engine& engine) { return *engine.Service<EngineStore>().store; }

}  // namespace engine
