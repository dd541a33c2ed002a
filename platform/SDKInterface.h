#pragma once
// The platform facade every layer calls: analytics (user properties and events), device facts
// and attribution values. This desktop build has no native plug-in and no analytics SDK: the local
// stand-in writes every analytics call to the log and keeps it in a list that tests and the debug
// panel can read. Device facts give the "plug-in not available" answers unless `deviceFacts` says
// otherwise (tests, tools).
//
//   SDKInterface::SetTa([](TaProperties& p) { p.Add("u_coin", 120); });
//   SDKInterface::TrackTA("resource_change", [&](TaProperties& p) { p.Add("resource_id", "Coin"); });
//
// Player values the facade reads (GameTime, LocalShowInterstitialLevel, DisableShake, DeviceInfo,
// SystemMemory) come from the key-value store under their key names: the engine's store, or the one
// `storeSource` gives (the player layer points it at the player data store).
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {
class KeyValueStore;
}

// One analytics value: integers, floats, booleans and texts stay apart.
using TaValue = std::variant<int64_t, double, bool, std::string>;

// Property map of one analytics call, in the order the filler added them.
class TaProperties {
 public:
  void Add(std::string name, int value) { items_.emplace_back(std::move(name), TaValue(int64_t(value))); }
  void Add(std::string name, int64_t value) { items_.emplace_back(std::move(name), TaValue(value)); }
  void Add(std::string name, float value) { items_.emplace_back(std::move(name), TaValue(double(value))); }
  void Add(std::string name, double value) { items_.emplace_back(std::move(name), TaValue(value)); }
  void Add(std::string name, bool value) { items_.emplace_back(std::move(name), TaValue(value)); }
  void Add(std::string name, const char* value) { items_.emplace_back(std::move(name), TaValue(std::string(value))); }
  void Add(std::string name, std::string_view value) { items_.emplace_back(std::move(name), TaValue(std::string(value))); }
  void Add(std::string name, std::string value) { items_.emplace_back(std::move(name), TaValue(std::move(value))); }

  bool Contains(std::string_view name) const;
  const TaValue* Find(std::string_view name) const;
  void Clear() { items_.clear(); }
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }
  const std::vector<std::pair<std::string, TaValue>>& items() const { return items_; }
  // {"name":value,...} in order.
  std::string ToText() const;

 private:
  std::vector<std::pair<std::string, TaValue>> items_;
};

using TaFiller = std::function<void(TaProperties&)>;

// What the local analytics stand-in kept of one call.
struct AnalyticsRecord {
  enum class Kind { Set, SetOnce, Track, Conversion };
  Kind kind = Kind::Set;
  std::string name;  // event name (Track), attribution key (Conversion); empty for user properties
  std::string token; // attribution token (Conversion)
  TaProperties properties;
};

// The local analytics stand-in.
class AnalyticsStandIn {
 public:
  static std::vector<AnalyticsRecord> Records();
  static void Clear();
  static void Add(AnalyticsRecord record);

 private:
  static std::mutex& Mutex();
  static std::vector<AnalyticsRecord>& List();
};

// Device facts as the native plug-in would report them; defaults are the desktop answers.
struct SDKDeviceFacts {
  bool multiWindow = false;       // GetMultiWindowStyle
  float statusBarHeight = 0.f;    // GetStatusBarHeight, screen pixels
  int screenHeight = 0;           // GetScreenHeight, 0 = the plug-in has none
  bool pluginAvailable = false;   // a native plug-in answers (phones only)
  int appVersionCode = 0;
  int systemVersion = 0;
  std::string platform;
  std::string country;
  std::string language;
  std::string uniqueId;
  std::string deviceDescription;
  int deviceMemory = 0;           // MB
  bool canVibrate = false;
  bool isMobileDevice = false;    // Android or iOS: analytics go to the SDK instead of the log
  // Install attribution values reported by the attribution service (empty until reported).
  std::string campaign, channel, adGroup, creative;
};

class SDKInterface {
 public:
  static inline SDKDeviceFacts deviceFacts{};
  // Where player values are read from; null = the current engine's store.
  static inline std::function<engine::KeyValueStore*()> storeSource;
  // The game's log switch (the platform sits below the game's Log); unset = always log.
  static inline std::function<bool()> logEnabled;

  // ---- analytics ----
  static void SetTa(const TaFiller& filler);
  static void SetTAOnce(const TaFiller& filler);
  static void TrackTA(std::string_view eventName, const TaFiller& filler);
  // Sends an attribution (conversion) event token; recorded by the stand-in.
  static void TrackConversionEvent(std::string_view key, std::string_view token);

  // ---- device facts ----
  static bool GetMultiWindowStyle() { return deviceFacts.multiWindow; }
  static float GetStatusBarHeight() { return deviceFacts.statusBarHeight; }
  static int GetScreenHeight() { return deviceFacts.screenHeight; }
  static int GetAppVersionCode();
  static int GetSystemVersion();
  static std::string GetPlatform();
  static std::string GetCountry();
  static std::string GetLanguage();
  static std::string GetUniqueId();
  static std::string GetDeviceInfo();
  static int GetDeviceMemory();
  static std::string GetFacebookId() { return std::string(); }
  static std::string GetCampaignInfo() { return deviceFacts.campaign; }
  static std::string GetChannelInfo() { return deviceFacts.channel; }
  static std::string GetAdGroupInfo() { return deviceFacts.adGroup; }
  static std::string GetCreativeInfo() { return deviceFacts.creative; }

  // Vibration: the flag is taken from the device during the boot task.
  static void InitDeviceFeatures();
  static bool CanVibrate() { return vibrationSupported_; }
  static void Shake();
  static int ShakeCount() { return shakeCount_; }

  // Tests: forgets the vibration flag, the shake count and the analytics records.
  static void ResetForTests();

 private:
  static engine::KeyValueStore* Store();
  static std::recursive_mutex& AnalyticsLock();
  static TaProperties& SharedMap();
  static inline bool vibrationSupported_ = false;
  static inline int shakeCount_ = 0;
};
