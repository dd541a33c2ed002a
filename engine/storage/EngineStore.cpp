/*
 * Ties one key-value store to its engine: the service opens the store when StoreOf first asks for
 * it, then saves and backs it up on each pause and on quit.
 */
#include "engine/storage/EngineStore.h"

#include <filesystem>

namespace engine {
namespace {
struct EngineStore {
  explicit EngineStore(Engine& e) : engine(e) {
    const std::string& file = e.options().storeFile;
    if (file.empty()) store = KeyValueStore::OpenInMemory();
    else store = KeyValueStore::Open((std::filesystem::path(e.dataDir()) / file).string(), 5000, e.options().storeKeptKey);
    pauseId = e.onApplicationPause.Add([this](bool paused) {
      if (paused) SaveAndBackUp();
    });
    quitId = e.onApplicationQuit.Add([this] { SaveAndBackUp(); });
  }
  ~EngineStore() {
    // Both callbacks capture this, so they are removed before the members they use are destroyed.
    engine.onApplicationPause.Remove(pauseId);
    engine.onApplicationQuit.Remove(quitId);
  }
  void SaveAndBackUp() {
    store->Save();
    store->Backup();
  }
  Engine& engine;
  std::unique_ptr<KeyValueStore> store;
  int pauseId = 0;
  int quitId = 0;
};
}  // namespace

KeyValueStore& StoreOf(Engine& engine) { return *engine.Service<EngineStore>().store; }

}  // namespace engine
