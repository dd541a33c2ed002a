#pragma once
// The game's manager of the remote services: remote configuration, remote analytics and the crash
// reporter. The services of this build are local ones (RemoteServices below) that keep everything
// in the data folder; from the game's side they behave like the phone's: an asynchronous
// dependency check, defaults, a fetch with a cache age and an activation, each continued on the
// main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

// The end of a fetch as the service reports it.
struct FetchTask {
  bool cancelled = false;
  bool faulted = false;
  std::string error;
};

// What the remote configuration reports about its last fetch.
struct RemoteConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
  int64_t fetchTimeMs = 0;         // last successful fetch, ms since 1970
  int64_t throttledEndTimeMs = 0;  // when a throttled fetch may run again
};

// The local remote services: the configuration store with its defaults and the values activated
// by a fetch (kept in the data folder across starts), remote analytics into the analytics log, and
// the crash reporter's custom keys in a small file. Their state in this process lives in the
// platform context.
class RemoteServices {
 public:
  // Ends on the main thread with the status: Available when the services' keys are set.
  static void CheckDependencies(std::function<void(DependencyStatus)> done);
  static void SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done);
  // Reads what the remote service would serve (a file in the data folder); a missing or unreadable
  // one fails the fetch with an error, as a device without network does.
  static void Fetch(int64_t cacheAgeSeconds, std::function<void(const FetchTask&)> done);
  // Makes the fetched values the active ones and keeps them for later starts.
  static void Activate(std::function<void(bool changed)> done);
  static RemoteConfigInfo Info();
  // The active value: fetched and activated (this or an earlier start), else the default.
  static std::optional<std::string> GetValue(const std::string& key);

  static void LogEvent(const std::string& name, const std::map<std::string, std::string>& textParams,
                       const std::map<std::string, double>& numberParams);
  static void SetUserProperty(const std::string& name, const std::string& value);
  static void SetCustomKey(const std::string& key, const std::string& value);
  // The crash reporter's custom keys as stored.
  static std::map<std::string, std::string> CustomKeys();
};

// One per platform context, made on first use.
class FirebaseMgr {
 public:
  static FirebaseMgr& Instance();

  // Builds the defaults map: for every remote-configuration key its packaged text (the layer
  // that owns the packaged sections and tables installs it; none = no defaults).
  std::function<std::map<std::string, std::string>()> defaultsSource;

  void CheckDependencies();
  void OnDependenciesChecked(DependencyStatus status);
  void SetRemoteConfigDefaults();
  void FetchRemoteConfig();
  void OnFetchDone(const FetchTask& task);

  std::string GetRemoteConfigString(const std::string& key);
  void LogEvent(const std::string& name);
  void LogValueEvent(const std::string& name, double value);
  void LogAdImpression(const std::string& platform, const std::string& source, const std::string& format,
                       const std::string& unitName, const std::string& currency, double value);
  void LogLevelUp(int level);
  void LogPurchase(const std::string& itemId, const std::string& currency, double price,
                   const std::string& transactionId);
  void SetUserProperty(const std::string& name, const std::string& text);
  void Shutdown() {}

  bool IsReady() const { return appObject_ && analyticsReady_; }
  bool remoteConfigReady() const { return remoteConfigReady_; }
  DependencyStatus dependencyStatus() const { return dependencyStatus_; }

 private:
  // Written on the main thread; the analytics calls may read them from any thread.
  std::atomic<DependencyStatus> dependencyStatus_{DependencyStatus::UnavailableOther};
  std::atomic<bool> appObject_{false};
  std::atomic<bool> analyticsReady_{false};
  std::atomic<bool> remoteConfigReady_{false};
  bool checking_ = false;

  // Events logged while the dependency check is still running: sent when it ends ready, dropped
  // with the error line when it fails. Bounded, so a check that never ends cannot grow it.
  struct HeldEvent {
    std::string name;
    std::optional<double> value;
  };
  static constexpr size_t kMaxHeldEvents = 64;
  // Sends it when ready; holds it while the check runs; otherwise logs it dropped.
  void SendOrHold(const HeldEvent& event);
  std::vector<HeldEvent> TakeHeld();  // ends the holding
  void Send(const HeldEvent& event);
  std::mutex heldMutex_;
  bool holding_ = false;  // under heldMutex_: the check is running
  std::vector<HeldEvent> held_;
};
