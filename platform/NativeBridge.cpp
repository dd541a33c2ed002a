/*
 * Carries bridge operations to the plug-in by method name, or hands them to SelfMaxSDK and
 * FirebaseMgr. Plug-in calls all pass through Call, which checks the switch, finds the class and
 * turns failures into an empty result; the typed CallPlugin forms then unpack that result or give
 * their off value. The switch, the consent state and the banner flag live in NativeBridgeState,
 * one per platform context. The event senders go two ways, to the plug-in and to FirebaseMgr, so
 * analytics is still told of an event that the plug-in does not take.
 */
#include "platform/NativeBridge.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/DesktopPlugin.h"
#include "platform/FirebaseMgr.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformSettings.h"
#include "platform/SelfMaxSDK.h"

namespace {

// The plug-in's answer, or none when no call is made or the call fails.
// The plug-in's class name, made once: some calls (the network check) run every second.
const std::string& PluginClass() {
  static const std::string name(NativeBridge::pluginClass);
  return name;
}

// An empty optional means that no call was made or that it threw; a void method that ran gives a
// filled optional holding monostate. Nothing thrown by the plug-in leaves this function, and the
// typed forms rely on that.
std::optional<NativeResult> Call(std::string_view method, const std::vector<NativeArg>& args) {
  if (!NativeBridge::State().enabled) return std::nullopt;
  // The shared handle keeps the plug-in object alive through the call, even if the class is
  // removed from NativeClasses meanwhile.
  std::shared_ptr<NativePlugin> plugin = NativeClasses::Find(PluginClass());
  if (!plugin) return std::nullopt;
  try {
    return plugin->CallStatic(method, args);
  } catch (const NativeMethodMissing& e) {
    PlatformLog::Error("NativeBridge: the plug-in has no method " + std::string(method) + " (" + e.what() + ")");
  } catch (const std::exception& e) {
    PlatformLog::Error("NativeBridge: plug-in method " + std::string(method) + " failed: " + e.what());
  } catch (...) {
    PlatformLog::Error("NativeBridge: plug-in method " + std::string(method) + " failed");
  }
  return std::nullopt;
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for most negative values, which
  // plain char can give for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

NativeBridgeState& NativeBridge::State() { return PlatformContext::Current().Get<NativeBridgeState>(); }

bool NativeBridge::IsAvailable() { return State().enabled && NativeClasses::Find(PluginClass()) != nullptr; }

void NativeBridge::CallPlugin(std::string_view method, const std::vector<NativeArg>& args) { Call(method, args); }

bool NativeBridge::CallPluginBool(std::string_view method, const std::vector<NativeArg>& args) {
  auto r = Call(method, args);
  if (!r) return false;
  if (const bool* b = std::get_if<bool>(&*r)) return *b;
  // An int counts as true unless it is 0, so 2 gives true; a text or a double gives false,
  // whatever it holds.
  if (const int* i = std::get_if<int>(&*r)) return *i != 0;
  return false;
}

// A bool answer becomes 1 or 0. A double is not rounded but treated as no answer: 2.7 gives 0.
int NativeBridge::CallPluginInt(std::string_view method, const std::vector<NativeArg>& args) {
  auto r = Call(method, args);
  if (!r) return 0;
  if (const int* i = std::get_if<int>(&*r)) return *i;
  if (const bool* b = std::get_if<bool>(&*r)) return *b ? 1 : 0;
  return 0;
}

double NativeBridge::CallPluginDouble(std::string_view method, const std::vector<NativeArg>& args) {
  auto r = Call(method, args);
  if (!r) return 0.0;
  if (const double* d = std::get_if<double>(&*r)) return *d;
  if (const int* i = std::get_if<int>(&*r)) return *i;
  return 0.0;
}

// An empty text is passed on as a value, so callers that want to treat it as missing must test for
// it, as GetCountry and GetUniqueId do.
std::optional<std::string> NativeBridge::CallPluginText(std::string_view method, const std::vector<NativeArg>& args) {
  auto r = Call(method, args);
  if (!r) return std::nullopt;
  if (const std::string* s = std::get_if<std::string>(&*r)) return *s;
  return std::nullopt;
}

// ---- plug-in calls ----

void NativeBridge::InitProductIds(const std::string& productIds) { CallPlugin("InitProductIds", {productIds}); }
void NativeBridge::QueryUnfinishedOrders() { CallPlugin("QueryUnfinishedOrders"); }
void NativeBridge::RestorePurchases() { CallPlugin("RestorePurchases"); }
void NativeBridge::AcknowledgeOrder(const std::string& orderId) { CallPlugin("AcknowledgeOrder", {orderId}); }

void NativeBridge::LoadAds() {
  CallPlugin("LoadAds");
  // Runs whether or not the plug-in took the call, since CallPlugin neither throws nor tells its
  // caller of a failure.
  FirebaseMgr::Instance().CheckDependencies();
}

float NativeBridge::GetStatusBarHeight() { return static_cast<float>(CallPluginDouble("GetStatusBarHeight")); }
bool NativeBridge::GetMultiWindowStyle() { return CallPluginBool("GetMultiWindowStyle"); }
std::optional<std::string> NativeBridge::GetAdjustId() { return CallPluginText("GetAdjustId"); }
int NativeBridge::GetSystemVersion() { return CallPluginInt("GetSystemVersion"); }
std::optional<std::string> NativeBridge::GetDeviceInfo() { return CallPluginText("GetDeviceInfo"); }
int NativeBridge::GetDeviceMemory() { return CallPluginInt("GetDeviceMemory"); }
bool NativeBridge::IsPad() { return CallPluginBool("IsPad"); }
// The method name is plain text and must match the plug-in's own spelling. A mismatch still
// compiles and shows up at run time, as a NativeMethodMissing that Call logs.
void NativeBridge::Exit() { CallPlugin("on_Exit"); }
void NativeBridge::Rate() { CallPlugin("on_Rate"); }
void NativeBridge::OpenUrl(const std::string& url) { CallPlugin("openUrl", {url}); }
bool NativeBridge::HasShake() { return CallPluginBool("has_Shake"); }
// Does not use CallPluginBool, whose off value would report an outage whenever the plug-in is
// switched off or absent. Only an answer of false or 0 means unreachable; a failed call or an
// answer of another type counts as reachable.
bool NativeBridge::IsNetworkReachable() {
  auto r = Call("isNetworkReachable", {});
  if (!r) return true;
  if (const bool* b = std::get_if<bool>(&*r)) return *b;
  if (const int* i = std::get_if<int>(&*r)) return *i != 0;
  return true;
}
void NativeBridge::Shake() { CallPlugin("on_Shake"); }
int NativeBridge::GetScreenHeight() { return CallPluginInt("getScreenHeight"); }
void NativeBridge::BuyCoins(const std::string& storeProductId, const std::string& payload) {
  CallPlugin("BuyCoins", {storeProductId, payload});
}
void NativeBridge::SetPolicyResult(int accepted) { CallPlugin("SetPolicyResult", {accepted}); }

// Missing and empty answers both give an empty string; "US" gives "us".
std::string NativeBridge::GetCountry() {
  auto c = CallPluginText("getCountry");
  return c && !c->empty() ? Lower(*c) : std::string();
}

std::optional<std::string> NativeBridge::GetLanguage() { return CallPluginText("getLanguage"); }
int NativeBridge::GetAppVersionCode() { return CallPluginInt("GetAppVersionCode"); }
std::optional<std::string> NativeBridge::GetAppVersionName() { return CallPluginText("GetAppVersionName"); }
int NativeBridge::IsLoggedIn() { return CallPluginInt("isLogined"); }

// An empty id is replaced as well as a missing one; GetPluginUniqueId gives the plug-in's answer
// unchanged.
std::string NativeBridge::GetUniqueId() {
  auto id = CallPluginText("getUniqueId");
  return id && !id->empty() ? *id : LocalDeviceId();
}

std::optional<std::string> NativeBridge::GetPluginUniqueId() { return CallPluginText("getUniqueId"); }
std::optional<std::string> NativeBridge::GetCampaignInfo() { return CallPluginText("GetPlayerCampaignInformation"); }
std::optional<std::string> NativeBridge::GetChannelInfo() { return CallPluginText("GetPlayerChannelInfomation"); }
std::optional<std::string> NativeBridge::GetAdGroupInfo() { return CallPluginText("GetPlayerAdGroupInformation"); }
std::optional<std::string> NativeBridge::GetCreativeInfo() { return CallPluginText("GetPlayerCreativeInformation"); }
std::optional<std::string> NativeBridge::GetPlatform() { return CallPluginText("GetPlatform"); }
void NativeBridge::SetAdjustEEA(int gdprRegion) { CallPlugin("SetAdjustEEA", {gdprRegion}); }

void NativeBridge::SetAdjustEvent(const std::string& eventName, const std::string& token) {
  if (!token.empty()) CallPlugin("SetAdjustEvent", {token});
  FirebaseMgr::Instance().LogEvent(eventName);
}

void NativeBridge::SetAdjustValueEvent(const std::string& eventName, const std::string& token, float value) {
  // Same plug-in method as in SetAdjustEvent, with the value as a second argument. It travels as a
  // float, and NativeArgAt matches the exact type: reading it as a double gives the fallback.
  if (!token.empty()) CallPlugin("SetAdjustEvent", {token, value});
  FirebaseMgr::Instance().LogValueEvent(eventName, value);
}

void NativeBridge::SetAdjustLevelEvent(const std::string& eventName, const std::string& token, const std::string& level) {
  if (!token.empty()) CallPlugin("SetAdjustEventLevelComplete", {token, level});
  FirebaseMgr::Instance().LogEvent(eventName);
}

void NativeBridge::SetRevenueForAd(double revenueUsd, const std::string& network, const std::string& adUnitId,
                                   const std::string& placement) {
  CallPlugin("SetRevenueForAd", {revenueUsd, network, adUnitId, placement});
}

void NativeBridge::SendMail() { CallPlugin("onSendMail"); }

// ---- without the plug-in ----

int NativeBridge::GetConsentState() { return PlatformSettings::Get().IsDesktopOrEditor() ? 0 : State().consentState; }

std::string NativeBridge::GetRemoteConfigString(const std::string& key) {
  return FirebaseMgr::Instance().GetRemoteConfigString(key);
}

void NativeBridge::TrackLevelUp(int level) { FirebaseMgr::Instance().LogLevelUp(level); }

// Levels of kind 0 and 1 are reported; those of another kind are dropped without a log line.
void NativeBridge::TrackLevelUpByKind(int level, int kind) {
  if (kind == 1 || kind == 0) FirebaseMgr::Instance().LogLevelUp(level);
}

bool NativeBridge::IsBannerLoaded() { return SelfMaxSDK::IsBannerLoaded(); }
int NativeBridge::GetBannerHeight() { return static_cast<int>(SelfMaxSDK::GetBannerHeight()); }

void NativeBridge::ShowBanner() {
  SelfMaxSDK::ShowBanner();
  // Records the last request, not whether a banner is loaded; IsBannerLoaded asks the ad wrapper
  // for that.
  State().bannerVisible = true;
}

void NativeBridge::HideBanner() {
  SelfMaxSDK::HideBanner();
  State().bannerVisible = false;
}

void NativeBridge::ShowInterstitial(const std::string& placement) { SelfMaxSDK::ShowInterstitial(placement); }
bool NativeBridge::IsRewardedReady(const std::string& placement) { return SelfMaxSDK::IsRewardedReady(placement); }
void NativeBridge::ShowRewarded(const std::string& placement) { SelfMaxSDK::ShowRewarded(placement); }
void NativeBridge::ShowMediationDebugger() { SelfMaxSDK::ShowMediationDebugger(); }
