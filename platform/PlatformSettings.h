#pragma once
// The platform services' settings: assets/settings/platform.json, with any member overridden by a
// platform.json in the data folder. Read once on first use; tests replace them with Set().
//
// Keys and tokens of the services live here and nowhere in code; no reader writes them to a log.
#include <map>
#include <string>

struct PlatformSettings {
  // The kind of player this build runs as: "desktop" (the default), "editor", "android" or "ios".
  std::string player = "desktop";

  // What the desktop plug-in answers for the device (0 / empty = take it from the system where the
  // system has an answer, else the desktop answer of the phone plug-in).
  struct Device {
    int systemVersion = 0;
    int deviceMemoryMb = 0;
    std::string deviceInfo;
    std::string platform = "Linux";
    std::string language;
    std::string country;
    std::string appVersionName = "1.0.0";
    int appVersionCode = 1;
    int screenHeight = 0;
    double statusBarHeight = 0.0;
    bool multiWindow = false;
    bool isPad = false;
    bool hasShake = false;
    bool networkReachable = true;
    std::string campaign, channel, adGroup, creative;
  } device;

  // Files below the data folder.
  struct Analytics {
    std::string logFile = "analytics/analytics.log";
    long long maxBytes = 1 << 20;
    int keepFiles = 3;
    std::string userPropertyFile = "analytics/user_properties.json";
  } analytics;
  struct RemoteConfig {
    std::string activatedFile = "remote_config/activated.json";
    // What the remote service would serve to a fetch (phone players only fetch).
    std::string fetchSourceFile = "remote_config/server.json";
  } remoteConfig;
  std::string crashKeysFile = "crash_keys.json";
  // The rate row opens the store page; the contact row writes to the support address ("mailto:").
  std::string storePageUrl = "https://www.example.com/goods-sort";
  std::string contactMail = "support@example.com";

  // Keys of the remote services and the social SDK; a service without its key does not start.
  struct Keys {
    std::string remoteServicesAppId;
    std::string remoteServicesApiKey;
    std::string socialAppId;
    std::string socialClientToken;
  } keys;

  // The ad-mediation SDK's account values and this build's simulated network.
  struct Ads {
    // The desktop player plays the simulated network's ads (phone players and the editor always do).
    bool desktopAds = false;
    std::string sdkKey;
    std::string bannerUnit, interstitialUnit, rewardedUnit;
    double loadSeconds = 1.0;
    bool failLoads = false;
    bool gdprRegion = false;
    std::string networkName = "simulated";
    double interstitialRevenue = 0.004, rewardedRevenue = 0.012, bannerRevenue = 0.0005;
    int interstitialSeconds = 3, rewardedSeconds = 5;
    double bannerHeightDp = 50.0, screenDensity = 1.0;
  } ads;

  // The attribution service: the app token, the install-callback endpoint's host (a base URL) and
  // the event tokens by event name.
  struct Attribution {
    std::string appToken;
    std::string installCallbackHost;
    std::map<std::string, std::string> eventTokens;
  } attribution;

  // True on the Android and iOS players: analytics are handed to the device's analytics plug-in.
  bool IsPhonePlayer() const { return player == "android" || player == "ios"; }
  bool IsAndroidPlayer() const { return player == "android"; }
  // Desktop players and the editor (no fetch of remote configuration, no consent wait).
  bool IsDesktopOrEditor() const { return player == "desktop" || player == "editor"; }

  // The settings in use (read on first use).
  static const PlatformSettings& Get();
  // Replaces the settings in use (tests, tools).
  static void Set(const PlatformSettings& settings);
  // Reads the packaged file and then the data folder's; a bad member is logged and keeps its default.
  static PlatformSettings Load(const std::string& assetsDir, const std::string& dataDir);
  // Forgets the settings in use; the next Get() reads the files again.
  static void Reset();
};

// A path below the data folder of the current engine (or the default data folder).
std::string PlatformDataPath(const std::string& relative);
