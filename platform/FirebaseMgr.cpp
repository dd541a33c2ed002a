/*
 * Runs the start-up of remote configuration and analytics on top of local files and the analytics
 * log. CheckDependencies starts holding events; its result arrives in OnDependenciesChecked, which
 * sets the defaults, fetches on platforms other than desktop and editor, marks analytics ready and
 * sends what was held. Fetch puts values in a staging slot, Activate moves them to the active set
 * and to disk, and GetValue looks there before the defaults. The store's state is guarded by one
 * mutex, released before the callbacks are posted, and writes to the crash keys' file by another.
 */
#include "platform/FirebaseMgr.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "platform/AnalyticsLog.h"
#include "platform/MainThread.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformSettings.h"
#include "platform/SDKInterface.h"

namespace fs = std::filesystem;

namespace {

// Uses the system clock, not a steady one, because the fetch time is written to disk and compared
// in later starts.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Nullopt means the file could not be opened; an empty file gives an empty string instead.
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WriteText(const fs::path& path, const std::string& text) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // The text goes to a neighbouring file first and is then renamed over the target, so a write
  // that fails halfway leaves the previous content in place. The inner block closes the stream
  // before the rename.
  const fs::path tmp(path.string() + ".tmp");
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !(out << text) || !out.flush()) return false;
  }
  fs::rename(tmp, path, ec);
  return !ec;
}

// A JSON object of key -> text; members that are objects or arrays are kept as their JSON text.
std::map<std::string, std::string> TextMap(const nlohmann::json& j) {
  std::map<std::string, std::string> out;
  if (!j.is_object()) return out;
  for (const auto& [k, v] : j.items()) {
    // Strings are taken without their quotes, other values as JSON text: {"a":"x","b":5,"c":null}
    // gives a = x and b = 5. A null leaves its key out, so GetValue falls back to the default for
    // it.
    if (v.is_string()) out[k] = v.get<std::string>();
    else if (v.is_object() || v.is_array()) out[k] = v.dump();
    else if (!v.is_null()) out[k] = v.dump();
  }
  return out;
}

// The local services' state in this process (what they keep across starts is in the data folder),
// in the platform context.
struct ServiceState {
  std::mutex mutex;
  std::map<std::string, std::string> defaults;
  std::map<std::string, std::string> active;
  // Fetched but not yet activated. No value means nothing is waiting, which differs from a fetch
  // that served an empty object.
  std::optional<std::map<std::string, std::string>> fetched;
  bool activeLoaded = false;
  RemoteConfigInfo info;
  std::mutex customKeysMutex;  // the crash-report keys' file
};

ServiceState& FirebaseState() { return PlatformContext::Current().Get<ServiceState>(); }

std::string ActivatedPath() { return PlatformDataPath(PlatformSettings::Get().remoteConfig.activatedFile); }

// The values activated in an earlier start, read once.
void LoadActive(ServiceState& s) {
  // Expects the caller to hold s.mutex. The flag is set before the read, so a missing or
  // unreadable file is tried once and not again on each lookup.
  if (s.activeLoaded) return;
  s.activeLoaded = true;
  auto text = ReadText(ActivatedPath());
  if (!text) return;
  try {
    auto j = engine::ParseJson(*text);
    s.active = TextMap(j.value("values", nlohmann::json::object()));
    // Restored together with the values, so that Fetch can measure a cache age across starts.
    s.info.fetchTimeMs = j.value("fetch_time_ms", int64_t(0));
  } catch (const std::exception& e) {
    PlatformLog::Error("RemoteServices: activated values " + ActivatedPath() + " are unreadable (" + e.what() +
                       "), the defaults are used");
    // The values may already be filled when a fetch time of the wrong type throws, so they are
    // dropped again.
    s.active.clear();
  }
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

// ---- RemoteServices ----

void RemoteServices::CheckDependencies(std::function<void(DependencyStatus)> done) {
  const auto& keys = PlatformSettings::Get().keys;
  const DependencyStatus status = keys.remoteServicesAppId.empty() || keys.remoteServicesApiKey.empty()
                                      ? DependencyStatus::UnavailableMissing
                                      : DependencyStatus::Available;
  MainThread::Post([done = std::move(done), status] {
    if (done) done(status);
  });
}

void RemoteServices::SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done) {
  {
    ServiceState& s = FirebaseState();
    std::lock_guard lock(s.mutex);
    // Replaces the whole set: keys from an earlier call do not remain.
    s.defaults = std::move(defaults);
    LoadActive(s);
  }
  MainThread::Post(std::move(done));
}

void RemoteServices::Fetch(int64_t cacheAgeSeconds, std::function<void(const FetchTask&)> done) {
  ServiceState& s = FirebaseState();
  FetchTask task;
  {
    std::lock_guard lock(s.mutex);
    LoadActive(s);
    const int64_t now = NowMs();
    // With a cache age of 3600 and a fetch 1,000,000 ms ago, 1,000,000 < 3,600,000 holds and the
    // file is not read. A cache age of 0, or no earlier successful fetch, leads to the read below.
    if (cacheAgeSeconds > 0 && s.info.fetchTimeMs > 0 && now - s.info.fetchTimeMs < cacheAgeSeconds * 1000) {
      // Young enough: the cached values count as this fetch.
      s.info.lastFetchStatus = LastFetchStatus::Success;
    } else {
      const std::string source = PlatformDataPath(PlatformSettings::Get().remoteConfig.fetchSourceFile);
      auto text = ReadText(source);
      try {
        // A missing file joins the parse errors in the catch below, so both end as a faulted task.
        // The staged values and the fetch time are assigned only after parsing succeeded and
        // otherwise keep what they had.
        if (!text) throw std::runtime_error("the remote service is not reachable");
        auto j = engine::ParseJson(*text);
        if (!j.is_object()) throw std::runtime_error("the served values are not an object");
        s.fetched = TextMap(j);
        s.info.lastFetchStatus = LastFetchStatus::Success;
        s.info.fetchTimeMs = now;
      } catch (const std::exception& e) {
        s.info.lastFetchStatus = LastFetchStatus::Failure;
        s.info.lastFetchFailureReason = FetchFailureReason::Error;
        task.faulted = true;
        task.error = e.what();
      }
    }
  }
  MainThread::Post([done = std::move(done), task] {
    if (done) done(task);
  });
}

void RemoteServices::Activate(std::function<void(bool)> done) {
  ServiceState& s = FirebaseState();
  bool changed = false;
  {
    std::lock_guard lock(s.mutex);
    // Only Fetch fills this slot, and it loads the activated file first, so the comparison runs
    // against the values of an earlier start. With nothing staged, the callback gets false and no
    // file is written.
    if (s.fetched) {
      // Must come before the move, which takes the staged values away. Fetching the same values
      // again reports false, yet the file is still written, as the fetch time can be newer.
      changed = *s.fetched != s.active;
      s.active = std::move(*s.fetched);
      s.fetched.reset();
      nlohmann::json j;
      j["values"] = s.active;
      j["fetch_time_ms"] = s.info.fetchTimeMs;
      // A failed write is only logged: the new values stay active in this process, while a later
      // start reads whatever the file held before.
      if (!WriteText(ActivatedPath(), j.dump(2)))
        PlatformLog::Error("RemoteServices: activated values could not be kept in " + ActivatedPath());
    }
  }
  MainThread::Post([done = std::move(done), changed] {
    if (done) done(changed);
  });
}

RemoteConfigInfo RemoteServices::Info() {
  ServiceState& s = FirebaseState();
  std::lock_guard lock(s.mutex);
  return s.info;
}

std::optional<std::string> RemoteServices::GetValue(const std::string& key) {
  ServiceState& s = FirebaseState();
  std::lock_guard lock(s.mutex);
  LoadActive(s);
  // With speed = 3 active and speed = 2 as default the result is 3; a key found in neither map
  // gives nullopt.
  if (auto it = s.active.find(key); it != s.active.end()) return it->second;
  if (auto it = s.defaults.find(key); it != s.defaults.end()) return it->second;
  return std::nullopt;
}

void RemoteServices::LogEvent(const std::string& name, const std::map<std::string, std::string>& textParams,
                              const std::map<std::string, double>& numberParams) {
  // Starts as an object so that an event without parameters logs {} and not null. Numbers are
  // added after texts, so a name present in both maps ends up with the number.
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  for (const auto& [k, v] : textParams) p[k] = v;
  for (const auto& [k, v] : numberParams) p[k] = v;
  AnalyticsLog::Append("remote", "event", name, p);
}

void RemoteServices::SetUserProperty(const std::string& name, const std::string& value) {
  AnalyticsLog::Append("remote", "user_property", name, nlohmann::ordered_json{{"value", value}});
}

void RemoteServices::SetCustomKey(const std::string& key, const std::string& value) {
  // Held across the whole read, change and write; otherwise two threads setting different keys
  // could each write back a file that lacks the other's key.
  std::lock_guard lock(FirebaseState().customKeysMutex);
  const fs::path path(PlatformDataPath(PlatformSettings::Get().crashKeysFile));
  nlohmann::json j = nlohmann::json::object();
  if (auto text = ReadText(path)) {
    try {
      j = engine::ParseJson(*text);
      if (!j.is_object()) j = nlohmann::json::object();
    } catch (const nlohmann::json::exception&) {
      // Content that raises a JSON exception or is not an object is given up: the file is then
      // rewritten with the new key alone.
      j = nlohmann::json::object();
    }
  }
  j[key] = value;
  if (!WriteText(path, j.dump(2))) PlatformLog::Error("RemoteServices: crash-report keys could not be written to " + path.string());
}

std::map<std::string, std::string> RemoteServices::CustomKeys() {
  auto text = ReadText(PlatformDataPath(PlatformSettings::Get().crashKeysFile));
  if (!text) return {};
  try {
    return TextMap(engine::ParseJson(*text));
  } catch (const nlohmann::json::exception&) {
    return {};
  }
}

// ---- FirebaseMgr ----

FirebaseMgr& FirebaseMgr::Instance() { return PlatformContext::Current().Get<FirebaseMgr>(); }

void FirebaseMgr::CheckDependencies() {
  // A call during a running check is ignored. The flag is cleared when the result arrives, so the
  // check can be run again later.
  if (checking_) return;
  checking_ = true;
  {
    // Holding begins before the check is started, so that events logged while the result is on its
    // way are kept.
    std::lock_guard lock(heldMutex_);
    holding_ = true;
  }
  RemoteServices::CheckDependencies([](DependencyStatus status) { FirebaseMgr::Instance().OnDependenciesChecked(status); });
}

void FirebaseMgr::OnDependenciesChecked(DependencyStatus status) {
  checking_ = false;
  dependencyStatus_ = status;
  if (status != DependencyStatus::Available) {
    PlatformLog::Error(std::string("FirebaseMgr: dependencies are not available: ") + DependencyStatusName(status));
    // Taking the events also ends the holding, so later ones are dropped directly in SendOrHold.
    for (const HeldEvent& e : TakeHeld())
      PlatformLog::Error("FirebaseMgr: remote analytics is not initialised, event " + e.name + " dropped");
    return;
  }
  PlatformLog::Info("FirebaseMgr: dependencies are available");
  appObject_ = true;
  SetRemoteConfigDefaults();
  // Without a fetch, configuration comes from the defaults and from values activated in an earlier
  // start.
  if (!PlatformSettings::Get().IsDesktopOrEditor()) FetchRemoteConfig();
  // Turned on before the held events are taken: an event logged in between goes out at once,
  // perhaps ahead of older held ones. In the reverse order it would find analytics neither ready
  // nor holding and be dropped.
  analyticsReady_ = true;
  for (const HeldEvent& e : TakeHeld()) Send(e);
  if (IsReady()) {
    RemoteServices::SetCustomKey("DeviceMemory", std::to_string(SDKInterface::GetDeviceMemory()));
    RemoteServices::SetCustomKey("DeviceAllowAds", SDKInterface::State().deviceAdsAllowed ? "true" : "false");
    RemoteServices::SetCustomKey("DeviceMode", SDKInterface::GetDeviceInfo());
  }
}

void FirebaseMgr::SetRemoteConfigDefaults() {
  std::map<std::string, std::string> defaults;
  try {
    // With no source installed, or when it throws, the map stays empty; SetDefaults still runs, so
    // the configuration becomes readable all the same.
    if (defaultsSource) defaults = defaultsSource();
  } catch (const std::exception& e) {
    PlatformLog::Error(std::string("FirebaseMgr: remote config defaults could not be built: ") + e.what());
  }
  RemoteServices::SetDefaults(std::move(defaults), [] {
    PlatformLog::Info("FirebaseMgr: remote config defaults are set");
    // Lookups are open from here on, whether or not a fetch has ended or succeeded.
    FirebaseMgr::Instance().remoteConfigReady_ = true;
  });
}

void FirebaseMgr::FetchRemoteConfig() {
  PlatformLog::Info("FirebaseMgr: fetching remote config");
  // A cache age of 0 skips the cached branch in Fetch, so the served file is read each time.
  RemoteServices::Fetch(0, [](const FetchTask& task) { FirebaseMgr::Instance().OnFetchDone(task); });
}

void FirebaseMgr::OnFetchDone(const FetchTask& task) {
  if (task.cancelled) PlatformLog::Info("FirebaseMgr: remote config fetch was cancelled");
  else if (task.faulted) PlatformLog::Error("FirebaseMgr: remote config fetch failed: " + task.error);
  else PlatformLog::Info("FirebaseMgr: remote config fetch completed");

  // What happens next depends on the store's status, while the task above only picks the log line.
  // A failed fetch activates nothing, so the active values stay as they are.
  const RemoteConfigInfo info = RemoteServices::Info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Success:
      // Whether the values changed does not matter here: the configuration counts as ready either
      // way.
      RemoteServices::Activate([](bool) {
        PlatformLog::Info("FirebaseMgr: remote data loaded, last fetch time " +
                          std::to_string(RemoteServices::Info().fetchTimeMs));
        FirebaseMgr::Instance().remoteConfigReady_ = true;
      });
      break;
    case LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
        PlatformLog::Info("FirebaseMgr: remote config fetch throttled until " + std::to_string(info.throttledEndTimeMs));
      else if (info.lastFetchFailureReason == FetchFailureReason::Error)
        PlatformLog::Error("FirebaseMgr: remote config fetch failed for an unknown reason");
      break;
    case LastFetchStatus::Pending:
      PlatformLog::Info("FirebaseMgr: the last remote config fetch is still pending");
      break;
  }
}

std::string FirebaseMgr::GetRemoteConfigString(const std::string& key) {
  // An unknown key also reads empty once ready, so a caller that must tell the two apart checks
  // remoteConfigReady().
  if (!remoteConfigReady_) {
    PlatformLog::Info(std::string("FirebaseMgr: remote config is not initialised (ready ") +
                      (remoteConfigReady_.load() ? "true" : "false") + "), " + key + " reads empty");
    return std::string();
  }
  return RemoteServices::GetValue(key).value_or(std::string());
}

void FirebaseMgr::SendOrHold(const HeldEvent& event) {
  if (IsReady()) return Send(event);
  {
    std::lock_guard lock(heldMutex_);
    // The flag, the size and the push share one lock with TakeHeld, so nothing is added to the
    // list after it was taken. With 64 events waiting, the 65th falls through to the dropped line.
    if (holding_ && held_.size() < kMaxHeldEvents) {
      held_.push_back(event);
      return;
    }
  }
  PlatformLog::Error("FirebaseMgr: remote analytics is not initialised, event " + event.name + " dropped");
}

std::vector<FirebaseMgr::HeldEvent> FirebaseMgr::TakeHeld() {
  std::lock_guard lock(heldMutex_);
  holding_ = false;
  // Hands the list out and leaves the member empty, so the caller can send the events without
  // holding the lock.
  return std::exchange(held_, {});
}

void FirebaseMgr::Send(const HeldEvent& event) {
  // The test is on the optional, not the number, so a value of 0 is still sent with its currency.
  // A name "x" goes out as "e_x".
  if (event.value)
    RemoteServices::LogEvent("e_" + event.name, {{"currency", "USD"}}, {{"value", *event.value}});
  else
    RemoteServices::LogEvent("e_" + event.name, {}, {});
}

void FirebaseMgr::LogEvent(const std::string& name) { SendOrHold({name, std::nullopt}); }

void FirebaseMgr::LogValueEvent(const std::string& name, double value) { SendOrHold({name, value}); }

void FirebaseMgr::LogAdImpression(const std::string& platform, const std::string& source, const std::string& format,
                                  const std::string& unitName, const std::string& currency, double value) {
  // Unlike plain and value events, this one is not held during the check: before readiness it is
  // discarded without a log line. Level, purchase and user-property calls below do the same.
  if (!IsReady()) return;
  // An empty unit name is replaced by the format, so format "banner" without a unit gives
  // ad_unit_name = banner.
  const std::map<std::string, std::string> text{{"ad_platform", platform},
                                                {"ad_source", source},
                                                {"ad_format", format},
                                                {"ad_unit_name", unitName.empty() ? format : unitName},
                                                {"currency", currency}};
  RemoteServices::LogEvent("ad_impression", text, {{"value", value}});
  RemoteServices::LogEvent("custom_ad_impression", text, {{"value", value}});
}

void FirebaseMgr::LogLevelUp(int level) {
  if (!IsReady()) return;
  RemoteServices::LogEvent("level_up", {{"character", "MainLevel"}}, {{"level", double(level)}});
}

void FirebaseMgr::LogPurchase(const std::string& itemId, const std::string& currency, double price,
                              const std::string& transactionId) {
  if (!IsReady()) return;
  RemoteServices::LogEvent("purchase", {{"currency", currency}, {"transaction_id", transactionId}, {"item_id", itemId}},
                           {{"price", price}});
}

void FirebaseMgr::SetUserProperty(const std::string& name, const std::string& text) {
  if (!IsReady()) return;
  RemoteServices::SetUserProperty(name, text);
}
