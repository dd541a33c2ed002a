/*
 * Builds the platform settings from two JSON files and keeps the result in the platform context.
 * Load starts from the built-in defaults and has ReadFile and Apply lay the assets file over them,
 * then the data folder's file. Get loads on first use, Set puts given settings in place and Reset
 * makes the next Get read the files again; the three share one mutex. PlatformDataPath uses the
 * same state to remember the data folder.
 */
#include "platform/PlatformSettings.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Logger.h"
#include "engine/core/Paths.h"
#include "platform/PlatformContext.h"

namespace {

// The settings in use and the data folder the main thread last used, in the platform context.
struct SettingsState {
  std::mutex mutex;
  std::optional<PlatformSettings> current;
  std::string lastDataDir;
};

SettingsState& PlatformSettingsState() { return PlatformContext::Current().Get<SettingsState>(); }

void Error(const std::string& line) { engine::Logger::Write(engine::LogLevel::Error, "PlatformSettings: " + line); }

// Changes out only when the member is present and converts, as a failed conversion throws before
// the assignment. So "player": 5 logs an error and leaves the string as it was.
template <typename T>
void Read(const nlohmann::json& j, const char* name, T& out, const std::string& file) {
  auto it = j.find(name);
  if (it == j.end()) return;
  try {
    out = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    Error(std::string("member ") + name + " of " + file + " has the wrong type, default kept");
  }
}

// Overwrites just the members that j holds, so values from an earlier file stay. A section that is
// missing or is not an object is skipped without a log line.
void Apply(const nlohmann::json& j, PlatformSettings& s, const std::string& file) {
  Read(j, "player", s.player, file);
  // The comparison is case-sensitive: "Android" becomes "desktop". The fallback does not return to
  // the earlier file's value: "android" in the assets file followed by "phone" in the data file
  // ends as "desktop".
  if (s.player != "desktop" && s.player != "editor" && s.player != "android" && s.player != "ios") {
    Error("unknown player \"" + s.player + "\" in " + file + ", desktop used");
    s.player = "desktop";
  }
  if (auto d = j.find("device"); d != j.end() && d->is_object()) {
    auto& v = s.device;
    Read(*d, "system_version", v.systemVersion, file);
    Read(*d, "device_memory_mb", v.deviceMemoryMb, file);
    Read(*d, "device_info", v.deviceInfo, file);
    Read(*d, "platform", v.platform, file);
    Read(*d, "language", v.language, file);
    Read(*d, "country", v.country, file);
    Read(*d, "app_version_name", v.appVersionName, file);
    Read(*d, "app_version_code", v.appVersionCode, file);
    Read(*d, "screen_height", v.screenHeight, file);
    Read(*d, "status_bar_height", v.statusBarHeight, file);
    Read(*d, "multi_window", v.multiWindow, file);
    Read(*d, "is_pad", v.isPad, file);
    Read(*d, "has_shake", v.hasShake, file);
    Read(*d, "network_reachable", v.networkReachable, file);
    Read(*d, "campaign", v.campaign, file);
    Read(*d, "channel", v.channel, file);
    Read(*d, "ad_group", v.adGroup, file);
    Read(*d, "creative", v.creative, file);
  }
  if (auto a = j.find("analytics"); a != j.end() && a->is_object()) {
    Read(*a, "log_file", s.analytics.logFile, file);
    Read(*a, "max_bytes", s.analytics.maxBytes, file);
    Read(*a, "keep_files", s.analytics.keepFiles, file);
    Read(*a, "user_property_file", s.analytics.userPropertyFile, file);
    // The limits apply after reading, so a max_bytes of 500 becomes 1024 and a keep_files of 0
    // becomes 1.
    if (s.analytics.maxBytes < 1024) s.analytics.maxBytes = 1024;
    if (s.analytics.keepFiles < 1) s.analytics.keepFiles = 1;
  }
  if (auto r = j.find("remote_config"); r != j.end() && r->is_object()) {
    Read(*r, "activated_file", s.remoteConfig.activatedFile, file);
    Read(*r, "fetch_source_file", s.remoteConfig.fetchSourceFile, file);
  }
  if (auto c = j.find("crash_reporter"); c != j.end() && c->is_object()) Read(*c, "custom_keys_file", s.crashKeysFile, file);
  if (auto c = j.find("links"); c != j.end() && c->is_object()) {
    Read(*c, "store_page_url", s.storePageUrl, file);
    Read(*c, "contact_mail", s.contactMail, file);
  }
  if (auto k = j.find("keys"); k != j.end() && k->is_object()) {
    Read(*k, "remote_services_app_id", s.keys.remoteServicesAppId, file);
    Read(*k, "remote_services_api_key", s.keys.remoteServicesApiKey, file);
    Read(*k, "social_app_id", s.keys.socialAppId, file);
    Read(*k, "social_client_token", s.keys.socialClientToken, file);
  }
  if (auto a = j.find("ads"); a != j.end() && a->is_object()) {
    auto& v = s.ads;
    Read(*a, "desktop_ads", v.desktopAds, file);
    Read(*a, "sdk_key", v.sdkKey, file);
    Read(*a, "banner_unit", v.bannerUnit, file);
    Read(*a, "interstitial_unit", v.interstitialUnit, file);
    Read(*a, "rewarded_unit", v.rewardedUnit, file);
    Read(*a, "load_seconds", v.loadSeconds, file);
    Read(*a, "fail_loads", v.failLoads, file);
    Read(*a, "gdpr_region", v.gdprRegion, file);
    Read(*a, "network_name", v.networkName, file);
    Read(*a, "interstitial_revenue", v.interstitialRevenue, file);
    Read(*a, "rewarded_revenue", v.rewardedRevenue, file);
    Read(*a, "banner_revenue", v.bannerRevenue, file);
    Read(*a, "interstitial_seconds", v.interstitialSeconds, file);
    Read(*a, "rewarded_seconds", v.rewardedSeconds, file);
    Read(*a, "banner_height_dp", v.bannerHeightDp, file);
    Read(*a, "screen_density", v.screenDensity, file);
    // A negative load time becomes 0, and a density of 0 or below becomes 1.0. Only values read
    // here are limited; settings given to Set are stored as they are.
    if (v.loadSeconds < 0) v.loadSeconds = 0;
    if (v.screenDensity <= 0) v.screenDensity = 1.0;
  }
  if (auto a = j.find("attribution"); a != j.end() && a->is_object()) {
    Read(*a, "app_token", s.attribution.appToken, file);
    Read(*a, "install_callback_host", s.attribution.installCallbackHost, file);
    Read(*a, "event_tokens", s.attribution.eventTokens, file);
  }
}

// A read that throws, or a document that is not an object, changes nothing, because both come
// before Apply. The exception ends here, so Load still goes on to the other file.
void ReadFile(const std::string& path, PlatformSettings& s) {
  try {
    const std::optional<nlohmann::json> doc = engine::ReadJsonFileIfPresent(path);
    if (!doc) return;
    const nlohmann::json& j = *doc;
    if (!j.is_object()) throw std::runtime_error("not an object");
    Apply(j, s, path);
  } catch (const std::exception& e) {
    Error(path + " is not readable (" + e.what() + "), its values are left out");
  }
}

}  // namespace

PlatformSettings PlatformSettings::Load(const std::string& assetsDir, const std::string& dataDir) {
  PlatformSettings s;
  if (!assetsDir.empty()) ReadFile(assetsDir + "/settings/platform.json", s);
  // Read second so that it wins member by member: "desktop" as player in the assets file and
  // "editor" here give "editor", while members found only in the assets file stay.
  if (!dataDir.empty()) ReadFile(dataDir + "/platform.json", s);
  return s;
}

const PlatformSettings& PlatformSettings::Get() {
  SettingsState& s = PlatformSettingsState();
  std::lock_guard lock(s.mutex);
  // Load runs with the mutex held, so nothing it calls may come back to Get, Set, Reset or
  // PlatformDataPath: the mutex is not recursive.
  if (!s.current) s.current = Load(engine::Paths::AssetsDir(), engine::Paths::DataDir());
  // The reference points into the shared state and outlives the lock. Reset destroys the object
  // behind it, so copy what must last longer.
  return *s.current;
}

void PlatformSettings::Set(const PlatformSettings& settings) {
  SettingsState& s = PlatformSettingsState();
  std::lock_guard lock(s.mutex);
  s.current = settings;
}

void PlatformSettings::Reset() {
  SettingsState& s = PlatformSettingsState();
  std::lock_guard lock(s.mutex);
  s.current.reset();
}

std::string PlatformDataPath(const std::string& relative) {
  // Threads other than the main one have no engine of their own: they write into the data folder
  // of the engine the main thread last used.
  SettingsState& s = PlatformSettingsState();
  std::string dir;
  if (engine::Engine::CurrentOrNull()) {
    dir = engine::Paths::DataDir();
    std::lock_guard lock(s.mutex);
    s.lastDataDir = dir;
  } else {
    std::lock_guard lock(s.mutex);
    dir = s.lastDataDir;
  }
  // A thread without an engine gets here with an empty name until a thread with one has called
  // this function in this context.
  if (dir.empty()) dir = engine::Paths::DataDir();
  return (std::filesystem::path(dir) / relative).string();
}
