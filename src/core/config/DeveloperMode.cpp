#include "src/core/config/DeveloperMode.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "src/core/Log.h"

namespace {
void ReadFrom(const std::string& path, bool& value) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    auto j = engine::ParseJson(ss.str());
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
