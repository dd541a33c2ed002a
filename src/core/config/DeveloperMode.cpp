/*
 * Fills the developer-mode switch from up to two JSON files read in turn, starting from its
 * current value, so a boolean in the data folder wins over one in the assets.
 */
#include "src/core/config/DeveloperMode.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "src/core/Log.h"

namespace {
// Changes value only for a JSON boolean; 1 or the string "true" leaves it as it was.
void ReadFrom(const std::string& path, bool& value) {
  try {
    const std::optional<nlohmann::json> doc = engine::ReadJsonFileIfPresent(path);
    if (!doc) return;
    const nlohmann::json& j = *doc;
    auto it = j.find("developerMode");
    if (it != j.end() && it->is_boolean()) value = it->get<bool>();
  } catch (const nlohmann::json::exception& e) {
    Log::ErrorFormat("DeveloperMode: unreadable setting {0}: {1}", path, std::string(e.what()));
  }
}
}  // namespace

void DeveloperMode::LoadSettings(const std::string& assetsDir, const std::string& dataDir) {
  bool value = IsOn();
  if (!assetsDir.empty()) ReadFrom(assetsDir + "/settings/developer.json", value);
  if (!dataDir.empty()) ReadFrom(dataDir + "/developer.json", value);
  Set(value);
}
