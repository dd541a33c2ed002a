#include "platform/SDKInterface.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Logger.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/EngineStore.h"

namespace {

void WriteLog(engine::LogLevel level, const std::string& line) {
  try {
    if (SDKInterface::logEnabled && !SDKInterface::logEnabled()) return;
    engine::Logger::Write(level, line);
  } catch (...) {
  }
}

nlohmann::ordered_json ToJson(const TaValue& v) {
  return std::visit([](const auto& x) { return nlohmann::ordered_json(x); }, v);
}

}  // namespace

// ---- TaProperties ----

const TaValue* TaProperties::Find(std::string_view name) const {
  for (const auto& [n, v] : items_)
    if (n == name) return &v;
  return nullptr;
}

bool TaProperties::Contains(std::string_view name) const { return Find(name) != nullptr; }

std::string TaProperties::ToText() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [n, v] : items_) j[n] = ToJson(v);
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// ---- stand-in ----

std::mutex& AnalyticsStandIn::Mutex() {
  static std::mutex m;
  return m;
}
std::vector<AnalyticsRecord>& AnalyticsStandIn::List() {
  static std::vector<AnalyticsRecord> list;
  return list;
}
std::vector<AnalyticsRecord> AnalyticsStandIn::Records() {
  std::lock_guard lock(Mutex());
  return List();
}
void AnalyticsStandIn::Clear() {
  std::lock_guard lock(Mutex());
  List().clear();
}
void AnalyticsStandIn::Add(AnalyticsRecord record) {
  std::lock_guard lock(Mutex());
  List().push_back(std::move(record));
}

// ---- facade ----

std::recursive_mutex& SDKInterface::AnalyticsLock() {
  static std::recursive_mutex m;
  return m;
}

TaProperties& SDKInterface::SharedMap() {
  static TaProperties map;
  return map;
}

engine::KeyValueStore* SDKInterface::Store() {
  if (storeSource) {
    try {
      if (engine::KeyValueStore* s = storeSource()) return s;
    } catch (...) {
      // no store to read right now (no engine): fall through
    }
  }
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) return &engine::StoreOf(*e);
  return nullptr;
}

void SDKInterface::SetTa(const TaFiller& filler) {
  try {
    std::lock_guard lock(AnalyticsLock());
    TaProperties& map = SharedMap();
    map.Clear();
    if (filler) filler(map);
    if (map.Contains("u_online_times")) {
      WriteLog(engine::LogLevel::Info, "重复属性 u_online_times");
    } else {
      engine::KeyValueStore* store = Store();
      map.Add("u_online_times", store ? store->GetFloat("GameTime", 0.f) : 0.f);
    }
    AnalyticsStandIn::Add(AnalyticsRecord{AnalyticsRecord::Kind::Set, "", "", map});
    if (!deviceFacts.isMobileDevice) WriteLog(engine::LogLevel::Info, "SDKInterface.SetTa\n" + map.ToText());
  } catch (const std::exception& e) {
    WriteLog(engine::LogLevel::Error, std::string("SDKInterface.SetTa failed: ") + e.what());
  } catch (...) {
    WriteLog(engine::LogLevel::Error, "SDKInterface.SetTa failed");
  }
}

void SDKInterface::SetTAOnce(const TaFiller& filler) {
  try {
    std::lock_guard lock(AnalyticsLock());
    TaProperties& map = SharedMap();
    map.Clear();
    if (filler) filler(map);
    AnalyticsStandIn::Add(AnalyticsRecord{AnalyticsRecord::Kind::SetOnce, "", "", map});
    if (!deviceFacts.isMobileDevice) WriteLog(engine::LogLevel::Info, "SDKInterface.SetTAOnce\n" + map.ToText());
  } catch (const std::exception& e) {
    WriteLog(engine::LogLevel::Error, std::string("SDKInterface.SetTAOnce failed: ") + e.what());
  } catch (...) {
    WriteLog(engine::LogLevel::Error, "SDKInterface.SetTAOnce failed");
  }
}

void SDKInterface::TrackTA(std::string_view eventName, const TaFiller& filler) {
  try {
    std::lock_guard lock(AnalyticsLock());
    TaProperties& map = SharedMap();
    map.Clear();
    if (filler) filler(map);
    if (deviceFacts.isMobileDevice) {
      engine::KeyValueStore* store = Store();
      map.Add("show_interstitial_level", store ? store->GetInt("LocalShowInterstitialLevel", 0) : 0);
      map.Add("victory_quit_level", store ? store->GetInt("LocalVictoryQuitLevel", 0) : 0);
    }
    AnalyticsStandIn::Add(AnalyticsRecord{AnalyticsRecord::Kind::Track, std::string(eventName), "", map});
    if (!deviceFacts.isMobileDevice)
      WriteLog(engine::LogLevel::Info, "SDKInterface.TrackTA, name:" + std::string(eventName) + "\n" + map.ToText());
  } catch (const std::exception& e) {
    WriteLog(engine::LogLevel::Error, std::string("SDKInterface.TrackTA failed: ") + e.what());
  } catch (...) {
    WriteLog(engine::LogLevel::Error, "SDKInterface.TrackTA failed");
  }
}

void SDKInterface::TrackConversionEvent(std::string_view key, std::string_view token) {
  AnalyticsStandIn::Add(AnalyticsRecord{AnalyticsRecord::Kind::Conversion, std::string(key), std::string(token), {}});
}

// ---- device facts ----

int SDKInterface::GetAppVersionCode() { return deviceFacts.pluginAvailable ? deviceFacts.appVersionCode : 0; }
int SDKInterface::GetSystemVersion() { return deviceFacts.pluginAvailable ? deviceFacts.systemVersion : 0; }
std::string SDKInterface::GetPlatform() { return deviceFacts.pluginAvailable ? deviceFacts.platform : std::string(); }
std::string SDKInterface::GetCountry() {
  if (!deviceFacts.pluginAvailable) return std::string();
  std::string c = deviceFacts.country;
  std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  return c;
}
std::string SDKInterface::GetLanguage() { return deviceFacts.pluginAvailable ? deviceFacts.language : std::string(); }
std::string SDKInterface::GetUniqueId() { return deviceFacts.uniqueId; }

std::string SDKInterface::GetDeviceInfo() {
  engine::KeyValueStore* store = Store();
  if (!store) return deviceFacts.deviceDescription;
  if (!store->HasKey("DeviceInfo")) store->SetString("DeviceInfo", deviceFacts.deviceDescription);
  return store->GetString("DeviceInfo", "");
}

int SDKInterface::GetDeviceMemory() {
  engine::KeyValueStore* store = Store();
  if (store && store->HasKey("SystemMemory")) return store->GetInt("SystemMemory", 0);
  return deviceFacts.deviceMemory;
}

void SDKInterface::InitDeviceFeatures() { vibrationSupported_ = deviceFacts.canVibrate; }

void SDKInterface::Shake() {
  if (!vibrationSupported_) return;
  engine::KeyValueStore* store = Store();
  if (store && store->GetInt("DisableShake", 0) != 0) return;
  ++shakeCount_;
}

void SDKInterface::ResetForTests() {
  vibrationSupported_ = false;
  shakeCount_ = 0;
  AnalyticsStandIn::Clear();
}
