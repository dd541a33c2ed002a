#pragma once
// The only door to the app's native plug-in class, and to the ad wrapper and the remote services
// behind it. Each plug-in operation calls one static method of the plug-in class by name.
//
// A call reaches the plug-in only while the state's `enabled` is on and the platform has the class (this build
// installs a desktop class of its own, PlatformServices::InstallLocal). Otherwise a call without
// result does nothing and a call with a result gives its off value: false, 0, 0.0 or no text.
// A plug-in that fails, or lacks the method, is logged and gives the off value too: no call here
// throws.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NativePlugin.h"

// The bridge's state (in the platform context).
struct NativeBridgeState {
  // Master switch of every plug-in call.
  bool enabled = true;
  // -1 = not set yet; the ad wrapper sets it (stored SDKShowPrivacyWindowValue, or 1 once its SDK
  // is initialised); a device's boot waits while it is 0 or below.
  int consentState = -1;
  bool bannerVisible = false;
};

class NativeBridge {
 public:
  // The plug-in class's fully qualified name.
  static constexpr const char* pluginClass = "com.brevalle.app.QuennetSdk";

  static NativeBridgeState& State();

  // True when a call would reach the plug-in.
  static bool IsAvailable();

  // ---- plug-in calls ----
  static void InitProductIds(const std::string& productIds);
  // The store reports every paid order not acknowledged again through "OnPayOver".
  static void QueryUnfinishedOrders();
  // The order's goods are granted: the store finishes it.
  static void AcknowledgeOrder(const std::string& orderId);
  // Then starts the remote services' dependency check.
  static void LoadAds();
  static float GetStatusBarHeight();
  static bool GetMultiWindowStyle();
  static std::optional<std::string> GetAdjustId();
  static int GetSystemVersion();
  static std::optional<std::string> GetDeviceInfo();
  static int GetDeviceMemory();
  static bool IsPad();
  static void Exit();
  static void Rate();
  // Hands an address to the device's browser.
  static void OpenUrl(const std::string& url);
  static bool HasShake();
  // The plug-in's answer; reachable when no plug-in answers.
  static bool IsNetworkReachable();
  static void Shake();
  static int GetScreenHeight();
  static void BuyCoins(const std::string& storeProductId, const std::string& payload);
  static void SetPolicyResult(int accepted);
  // Lower case; empty when the plug-in has none.
  static std::string GetCountry();
  static std::optional<std::string> GetLanguage();
  static int GetAppVersionCode();
  static std::optional<std::string> GetAppVersionName();
  static int IsLoggedIn();
  // The plug-in's id, else the engine's device id.
  static std::string GetUniqueId();
  static std::optional<std::string> GetPluginUniqueId();
  static std::optional<std::string> GetCampaignInfo();
  static std::optional<std::string> GetChannelInfo();
  static std::optional<std::string> GetAdGroupInfo();
  static std::optional<std::string> GetCreativeInfo();
  static std::optional<std::string> GetPlatform();
  static void SetAdjustEEA(int gdprRegion);
  // The three attribution senders call the plug-in only with a token, and mirror the event to
  // remote analytics in every case.
  static void SetAdjustEvent(const std::string& eventName, const std::string& token);
  static void SetAdjustValueEvent(const std::string& eventName, const std::string& token, float value);
  static void SetAdjustLevelEvent(const std::string& eventName, const std::string& token, const std::string& level);
  static void SetRevenueForAd(double revenueUsd, const std::string& network, const std::string& adUnitId,
                              const std::string& placement);
  static void SendMail();
  // The store gives back restorable purchases ("OnRestoreOver").
  static void RestorePurchases();

  // ---- operations that do not reach the plug-in ----
  static std::string GetFacebookId() { return std::string(); }
  static std::string GetAppleId() { return std::string(); }
  static int FacebookLogin() { return 0; }
  // 0 on desktop players and in the editor; the consent state elsewhere.
  static int GetConsentState();
  static std::string GetRemoteConfigString(const std::string& key);
  static void TrackLevelUp(int level);
  static void TrackLevelUpByKind(int level, int kind);
  static bool IsBannerLoaded();
  static int GetBannerHeight();
  static void ShowBanner();
  static void HideBanner();
  static void ShowInterstitial(const std::string& placement);
  static bool IsRewardedReady(const std::string& placement);
  static void ShowRewarded(const std::string& placement);
  static void ShowMediationDebugger();

  // The generic call and its typed forms (the off value when no call is made or it fails).
  static void CallPlugin(std::string_view method, const std::vector<NativeArg>& args = {});
  static bool CallPluginBool(std::string_view method, const std::vector<NativeArg>& args = {});
  static int CallPluginInt(std::string_view method, const std::vector<NativeArg>& args = {});
  static double CallPluginDouble(std::string_view method, const std::vector<NativeArg>& args = {});
  static std::optional<std::string> CallPluginText(std::string_view method, const std::vector<NativeArg>& args = {});
};
