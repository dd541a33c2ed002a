/*
 * Pulls remote values through the platform facade and applies them to the configuration sections,
 * strategy tables, test group and user level. The steps run one after another, each guarded on its
 * own, and the user level comes last because it reads the policy section that was just merged. The
 * packaged defaults are built separately, when the remote service asks for them.
 */
#include "src/monetisation/RemoteConfigLoader.h"

#include <exception>

#include "platform/FirebaseMgr.h"
#include "src/core/Log.h"
#include "src/core/config/DeveloperMode.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/config/PackagedAssets.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyConfigPaths.h"
#include "src/player/strategy/StrategyTables.h"

namespace {

// Each name serves both as the remote key and as the packaged asset's name.
constexpr const char* kTables[] = {AdStrategy::kName, ActivityStrategy::kName, MiscStrategy::kName};

// Logs a failed step and returns normally, so the steps after it still run. Only exceptions
// derived from std::exception are caught.
template <typename F>
void Guarded(const char* step, F&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    Log::ErrorFormat("SDKInterface.LoadRemoteConfig: {0} failed: {1}", std::string(step), std::string(e.what()));
  }
}

}  // namespace

void RemoteConfigLoader::LoadRemoteConfig(bool allowOverride) {
  std::map<std::string, std::string> texts;
  for (OnlineParamSection s : kAllOnlineParamSections) {
    const std::string key(OnlineParamSectionName(s));
    texts[key] = SDKInterface::GetRemoteConfigString(key, allowOverride);
  }
  Guarded("sections", [&] { GlobalConfigMgr::Instance().ApplyRemote(texts); });

  std::map<std::string, std::string> tables;
  for (const char* t : kTables) tables[t] = SDKInterface::GetRemoteConfigString(t, true);
  // Each table is caught on its own there: a text that does not parse keeps that table's rows.
  Guarded("strategy tables", [&] { ApplyRemoteStrategyTables(tables); });

  Guarded("AbTest", [] {
    const std::string group = SDKInterface::GetRemoteConfigString("AbTest", true);
    // No value (the service is not ready, or has none) keeps the stored group.
    if (group.empty() || group == PlayerDataStore::GetString(PlayerDataKey::ABTest)) return;
    // Reached only when the group differs from the stored one, so the user property is sent on a
    // change and not on every load.
    PlayerDataStore::SetString(PlayerDataKey::ABTest, group);
    SDKInterface::SetTa([&](TaProperties& p) { p.Add("u_abtest", group); });
  });
  Guarded("UpdateUserLevel", [this] { UpdateUserLevel(); });
}

void RemoteConfigLoader::UpdateUserLevel() {
  const int endLevel = GlobalConfigMgr::Instance().Get(OnlineParamSection::user_level_policy, {"end_lv"}).GetInt();
  // The tier stays as it is up to and including "end_lv": with 30, level 30 returns here and level
  // 31 goes on.
  if (endLevel >= PlayerDataStore::GetInt(PlayerDataKey::CurLevel)) return;
  const int tier = UserDataMgr::GetUserLevelPolicy();
  if (PlayerDataStore::GetInt(PlayerDataKey::UserLevel) != tier) PlayerDataStore::SetInt(PlayerDataKey::UserLevel, tier);
}

std::string RemoteConfigLoader::DebugOverride(const std::string& key) {
  return DeveloperMode::IsOn() ? UserDataMgr::GetOnlineParamTestValue(key) : std::string();
}

std::map<std::string, std::string> PackagedRemoteConfigDefaults() {
  std::map<std::string, std::string> defaults;
  auto add = [&](const std::string& folder, const std::string& name, auto decode) {
    try {
      // A missing asset adds no entry, and one that fails to decode is logged and skipped, so a
      // bad file costs only its own key.
      if (auto bytes = PackagedAssets::ReadPlatform(folder, name)) defaults[name] = decode(*bytes, name);
    } catch (const std::exception& e) {
      Log::ErrorFormat("SDKInterface: packaged default {0} left out: {1}", name, std::string(e.what()));
    }
  };
  for (OnlineParamSection s : kAllOnlineParamSections)
    add("OnlineParam", std::string(OnlineParamSectionName(s)),
        [](const std::string& bytes, const std::string& name) { return PackagedAssets::Decrypt(bytes, name); });
  // The tables use a different decoder from the sections, and it takes the name before the bytes.
  for (const char* t : kTables)
    add("StrategyConfigs", t,
        [](const std::string& bytes, const std::string& name) { return StrategyConfigPaths::Decode(name, bytes); });
  return defaults;
}

void InstallRemoteConfig(GameContext& game) {
  SDKInterface::SetRemoteConfigConsumer(&game.Get<RemoteConfigLoader>());
  // Only the function's address is stored; no asset is read or decoded during installation.
  FirebaseMgr::Instance().defaultsSource = &PackagedRemoteConfigDefaults;
}
