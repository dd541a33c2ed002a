/*
 * Creates the three strategy tables on first use and lays remote configuration over them. The
 * Instance accessors go through Access, which finds the table in the current GameContext or adds
 * and loads it. ApplyOne uses the same path, then loads the text that Pick chooses, and logs
 * failures for each table by itself so that one bad table does not stop the others.
 */
#include "src/player/strategy/StrategyTables.h"

#include <memory>

#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/config/DeveloperMode.h"
#include "src/player/config/GlobalConfigMgr.h"

namespace {

template <typename T>
T& Access() {
  GameContext& game = GameContext::Current();
  if (T* table = game.Find<T>()) return *table;
  // Added before the load: if LoadPackaged raises, the next call finds this table and returns it
  // without loading again.
  T& table = game.Add<T>();
  table.LoadPackaged(T::kName);
  return table;
}

std::string Pick(const std::string& key, const std::map<std::string, std::string>& remote,
                 const std::map<std::string, std::string>& overrides) {
  if (DeveloperMode::IsOn()) {
    auto it = overrides.find(key);
    // An empty override falls through to the remote value.
    if (it != overrides.end() && !it->second.empty()) return it->second;
  }
  auto it = remote.find(key);
  return it == remote.end() ? std::string() : it->second;
}

template <typename T>
void ApplyOne(const std::map<std::string, std::string>& remote, const std::map<std::string, std::string>& overrides) {
  try {
    T* table = nullptr;
    try {
      table = &Access<T>();
    } catch (const std::exception& e) {
      Log::ErrorFormat("{0}: packaged table failed: {1}", std::string(T::kName), std::string(e.what()));
      // The inner try lets remote text still fill a table whose packaged load failed. Find returns
      // the instance that Access added, or null if there is none.
      table = GameContext::Current().Find<T>();
    }
    if (table) table->Load(Pick(T::kName, remote, overrides));
  } catch (const std::exception& e) {
    Log::ErrorFormat("{0}: remote table failed: {1}", std::string(T::kName), std::string(e.what()));
  }
}

}  // namespace

AdStrategy& AdStrategy::Instance() { return Access<AdStrategy>(); }
ActivityStrategy& ActivityStrategy::Instance() { return Access<ActivityStrategy>(); }
MiscStrategy& MiscStrategy::Instance() { return Access<MiscStrategy>(); }

void ApplyRemoteStrategyTables(const std::map<std::string, std::string>& remote,
                               const std::map<std::string, std::string>& overrides) {
  ApplyOne<AdStrategy>(remote, overrides);
  ApplyOne<ActivityStrategy>(remote, overrides);
  ApplyOne<MiscStrategy>(remote, overrides);
}

void ApplyRemoteConfig(const std::map<std::string, std::string>& remote,
                       const std::map<std::string, std::string>& overrides) {
  // An exception from this step reaches the caller, and the strategy tables are then not applied.
  GlobalConfigMgr::Instance().ApplyRemote(remote, overrides);
  ApplyRemoteStrategyTables(remote, overrides);
}

bool HasActivityRow(std::string_view name, std::string_view owner) {
  try {
    // The accessor sits inside the try too, so a failed packaged load on first use also answers
    // false.
    return ActivityStrategy::Instance().GetNode(name) != nullptr;
  } catch (const std::exception& e) {
    Log::ErrorFormat("{0}: strategy row {1} not read: {2}", {std::string(owner), std::string(name), std::string(e.what())});
    return false;
  }
}
