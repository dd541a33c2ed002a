/*
 * Loads the backend settings from a JSON file and keeps one copy for the whole process. The first
 * Get or successful LoadFrom creates that copy through LoadDefault, and LoadFrom then replaces it.
 * A file is taken whole or not at all: malformed text, a wrong type or a failed range check
 * discards everything read from it.
 */
#include "BuildPaths.h"
#include "src/backend/client/VelmoraConfig.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Logger.h"

namespace velmora {
namespace {
std::mutex& ConfigMutex() {
  static std::mutex m;
  return m;
}
VelmoraConfig& Current() {
  // LoadDefault runs inside the first call, with ConfigMutex held, so nothing it reaches may call
  // Get or LoadFrom: std::mutex is not recursive.
  static VelmoraConfig c = VelmoraConfig::LoadDefault();
  return c;
}
}  // namespace

VelmoraConfig VelmoraConfig::Read(const std::string& path) {
  VelmoraConfig c;
  try {
    const std::optional<nlohmann::json> doc = engine::ReadJsonFileIfPresent(path);
    // A missing file is not logged as an error here; the caller sees it because `loaded` is not
    // set.
    if (!doc) return c;
    const nlohmann::json& j = *doc;
    // A missing key takes the default beside it, while a wrong type, such as a text for port,
    // throws and ends in the catch below.
    c.Test = j.value("test", false);
    c.HostName = j.value("hostName", std::string());
    c.TestHostName = j.value("testHostName", std::string());
    c.LocalTestHostName1 = j.value("localTestHostName1", std::string());
    c.LocalTestHostName2 = j.value("localTestHostName2", std::string());
    c.Port = j.value("port", 4523);
    c.TestPort = j.value("testPort", 8080);
    c.ProjectId = j.value("projectId", std::string("Brevalle"));
    c.RequestTimeOutSecond = j.value("requestTimeOutSecond", 15);
    // Read as int so that the range can be checked before narrowing; 256 cast straight to uint8_t
    // would become 0.
    int key = j.value("wireScrambleKey", 0);
    if (key < 0 || key > 255) throw std::runtime_error("wireScrambleKey must be one byte");
    c.WireScrambleKey = static_cast<uint8_t>(key);
    const int64_t maxReply = j.value("maxReplyBytes", static_cast<int64_t>(kDefaultMaxReplyBytes));
    if (maxReply < 1024 || maxReply > (int64_t{1} << 30)) throw std::runtime_error("maxReplyBytes must be 1 KiB .. 1 GiB");
    c.MaxReplyBytes = static_cast<size_t>(maxReply);
    c.loaded = true;
  } catch (const std::exception& e) {
    engine::Logger::Write(engine::LogLevel::Error,
                          "VelmoraConfig: settings file " + path + " is malformed (" + e.what() + "), defaults used");
    return VelmoraConfig();
  }
  return c;
}

VelmoraConfig VelmoraConfig::LoadDefault(const std::string& dataDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> candidates;
  if (!dataDir.empty()) candidates.push_back(dataDir + "/backend.json");
  if (const char* assets = std::getenv("GAME_ASSETS_DIR")) candidates.push_back(std::string(assets) + "/settings/backend.json");
  candidates.push_back("assets/settings/backend.json");
#ifdef GAME_SOURCE_DIR
  candidates.push_back(std::string(GAME_SOURCE_DIR) + "/assets/settings/backend.json");
#endif
  for (const auto& p : candidates) {
    std::error_code ec;
    if (!fs::exists(p, ec)) continue;
    VelmoraConfig c = Read(p);
    // A file that exists but fails to load does not end the search; the next candidate is tried.
    if (c.loaded) return c;
  }
  engine::Logger::Write(engine::LogLevel::Error, "VelmoraConfig: no backend settings found, defaults used");
  return VelmoraConfig();
}

const VelmoraConfig& VelmoraConfig::Get() {
  std::lock_guard<std::mutex> lock(ConfigMutex());
  return Current();
}

bool VelmoraConfig::LoadFrom(const std::string& path) {
  VelmoraConfig c = Read(path);
  // A failed load leaves the current settings in place.
  if (!c.loaded) return false;
  std::lock_guard<std::mutex> lock(ConfigMutex());
  Current() = c;
  return true;
}

}  // namespace velmora
