/*
 * Builds the dialog settings in layers: the struct's defaults, then the assets file, then the data
 * folder's file, so a valid key in the last one wins. Keys are checked one by one, and a missing
 * or rejected key leaves the value of the layer below. Get keeps one loaded copy per game context.
 */
#include "src/ui/main/dialogs/MainScreenSettings.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Paths.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"

namespace {

void ReadFrom(const std::string& path, MainScreenSettings& s) {
  try {
    const std::optional<nlohmann::json> doc = engine::ReadJsonFileIfPresent(path);
    if (!doc) return;
    const nlohmann::json& j = *doc;
    if (auto it = j.find("privacyUrl"); it != j.end() && it->is_string()) {
      const std::string url = it->get<std::string>();
      if (MainScreenSettings::IsSafeHttpsUrl(url)) s.privacyUrl = url;
      else Log::Error("MainScreenSettings: privacyUrl in " + path + " is not a plain https address; ignored");
    }
    // Zero, negative and non-integer values are skipped: a 0 or a quoted "8" keeps the count set
    // so far.
    if (auto it = j.find("debugTapCount"); it != j.end() && it->is_number_integer() && it->get<int>() > 0)
      s.debugTapCount = it->get<int>();
    if (auto it = j.find("debugTapGap"); it != j.end() && it->is_number() && it->get<float>() > 0.f)
      s.debugTapGap = it->get<float>();
  } catch (const nlohmann::json::exception& e) {
    Log::ErrorFormat("MainScreenSettings: unreadable setting {0}: {1}", path, std::string(e.what()));
  }
}

}  // namespace

bool MainScreenSettings::IsSafeHttpsUrl(const std::string& url) {
  const std::string prefix = "https://";
  if (url.size() <= prefix.size() || url.compare(0, prefix.size(), prefix) != 0) return false;
  // As unsigned char, bytes from 0x80 up stay above 0x20 and pass.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
  return true;
}

MainScreenSettings MainScreenSettings::Load(const std::string& assetsDir, const std::string& dataDir) {
  MainScreenSettings s;
  if (!assetsDir.empty()) ReadFrom(assetsDir + "/settings/main_screen.json", s);
  if (!dataDir.empty()) ReadFrom(dataDir + "/main_screen.json", s);
  return s;
}

const MainScreenSettings& MainScreenSettings::Get() {
  return GameContext::Current().GetOr<MainScreenSettings>(
      [] { return new MainScreenSettings(Load(engine::Paths::AssetsDir(), engine::Paths::DataDir())); });
}
