#pragma once
// The platform facade every layer calls: analytics events and user properties, device facts,
// remote configuration, the store review, the feedback mail, vibration, leaving the app and the
// attribution senders. It reaches the platform only through NativeBridge (the plug-in, the ad
// wrapper, the remote services) and AnalyticsBridge (the device's analytics).
//
//   SDKInterface::SetTa([](TaProperties& p) { p.Add("u_coin", 120); });
//   SDKInterface::TrackTA("resource_change", [&](TaProperties& p) { p.Add("resource_id", "Coin"); });
//
// Analytics calls hold one lock from filling their map until the back end has taken it, so calls
// from several threads never mix their properties. On desktop and editor players each call is also
// written to the log ("SDKInterface.TrackTA, name:...") and the two level values of a phone event are
// left out. No operation throws to its caller but OnPayOver, whose caller (the plug-in's listener)
// logs what it throws.
//
// Player values the facade reads (GameTime, LocalShowInterstitialLevel, LocalVictoryQuitLevel,
// DisableShake, DeviceInfo, SystemMemory, CurLevel) come from the key-value store under their key
// names: the one the store source gives (the player layer points it at the player data store),
// else the engine's.
//
// The facade has no instance of its own: its state, the journal and the installed services live in
// the current platform context.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/IapProduct.h"

namespace engine {
class KeyValueStore;
}

// One analytics value: integers, floats, booleans and texts stay apart.
using TaValue = std::variant<int64_t, double, bool, std::string>;
// The value as text: decimal numbers, "true"/"false", the text itself.
std::string TaValueText(const TaValue& value);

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
  // One JSON object, members in order: {"name":value,...}.
  std::string ToText() const;

 private:
  std::vector<std::pair<std::string, TaValue>> items_;
};

using TaFiller = std::function<void(TaProperties&)>;

// The facade's memory of the analytics calls it handed on (newest last, the last 2000): the debug
// panel and tests read it; what the services keep is in the analytics log.
struct AnalyticsRecord {
  enum class Kind { Set, SetOnce, Track, Conversion };
  Kind kind = Kind::Set;
  std::string name;   // event name (Track), attribution event (Conversion); empty for user properties
  std::string token;  // attribution token (Conversion)
  TaProperties properties;
};

class AnalyticsJournal {
 public:
  static std::vector<AnalyticsRecord> Records();
  static void Clear();
  static void Add(AnalyticsRecord record);
};

// What the remote configuration needs from the layers above: applying the loaded values to the
// game's sections and tables, and the debug overrides. The monetisation layer installs it.
//
// The facade does not own the services it is given (this one, AdService, PurchaseService): each
// stays installed until it is replaced, removed, or destroyed (its destructor removes it).
class RemoteConfigConsumer {
 public:
  virtual ~RemoteConfigConsumer();
  virtual void LoadRemoteConfig(bool allowOverride) = 0;
  virtual void UpdateUserLevel() = 0;
  // The debug override of `key`, empty when there is none.
  virtual std::string DebugOverride(const std::string& key) = 0;
};

enum class AdFormatKind;

// The ad flows, the device ad policy and the attribution milestones need the game's layers (player
// data, strategy tables, game events, toasts); the monetisation layer installs them. Until then
// every operation is inert: no ad is ready, nothing is enabled, nothing is booked.
class AdService {
 public:
  virtual ~AdService();
  virtual bool IsAdFree() { return false; }
  virtual bool IsBannerEnabled() { return false; }
  virtual bool IsInterstitialEnabled() { return false; }
  virtual bool IsVideoEnabled() { return false; }
  virtual bool IsRewardedReady(const std::string&) { return false; }
  virtual void PlayRewardedVideo(const std::string&) {}
  virtual void PlayInterstitial(const std::string&) {}
  virtual void LoadBannerAds() {}
  virtual void LoadInterstitialAds() {}
  virtual void LoadRewardedAds() {}
  virtual void ShowBanner() {}
  virtual bool IsBannerShowable() { return false; }
  virtual void UpdateBannerLayout() {}
  virtual void OnInterstitialShown() {}
  virtual void OnInterstitialHidden() {}
  virtual void OnVideoShown(const std::string&) {}
  virtual void OnVideoCompleted() {}
  virtual void OnVideoCancelled() {}
  virtual void OnVideoTapped() {}
  virtual void OnAdRevenue(AdFormatKind, float) {}
  virtual void ApplyDeviceAdPolicy() {}
  virtual bool IsForbiddenDevice() { return false; }
  virtual void TrackAdCountEvents(bool) {}
  virtual void TrackAdValueThresholds(float, float) {}
};

// One purchase from its start to its booking: what is bought, where the purchase was started, and
// who sells it (SDKInterface::NewSellerId; 0 = nobody in particular). The booking announces the
// seller with the product, so that only the seller that started a purchase grants it.
struct PurchaseRecord {
  IapProductId product = IapProductId::None;
  PaySource source = PaySource::UnKnown;
  int seller = 0;
};

// The store's answer to a finished purchase (the plug-in's "OnPayOver" message), as read from it.
struct PayResult {
  std::string ProductId;  // the store's id of the product bought
  std::string OrderId;    // the store's id of the order; may be empty
};

// Purchases need the game's layers (player data, the product table, game events); the monetisation
// layer installs them. Until then a purchase is not started and nothing is booked.
class PurchaseService {
 public:
  virtual ~PurchaseService();
  // Starts the purchase through the store (with the buyer's payload); the record is kept until the
  // purchase is booked.
  virtual void BuyProduct(const PurchaseRecord&) {}
  // The store reports a finished purchase. Throws when the answer cannot be booked (an unknown
  // product, a malformed order, a booking step that fails); the plug-in's listener logs it.
  virtual void OnPayOver(const PayResult&) {}
  // Books one finished purchase of the product (a restore books one too).
  virtual void OnPurchaseSucceeded(IapProductId) {}
  virtual void OnStorePrices(const std::string&) {}
  // The social login's answer (1 = logged in, 0 = not), received inside its time window.
  virtual void OnFacebookLogin(int) {}
};

// The facade's state (none of it persisted); kept in the platform context.
struct SDKInterfaceState {
  bool shakeSupported = false;
  bool bannerShown = false;
  float bottomBannerHeight = 0.f, middleBannerHeight = 0.f;
  std::optional<std::string> currentRewardedPlacement, currentInterstitialPlacement;
  int PendingUnlockBoxId = 0;
  float facebookRequestTime = 0.f;
  bool deviceAdsAllowed = true;
  std::optional<std::vector<std::string>> DeviceAdUnits;
  bool bannerEnabled = true, interstitialEnabled = true, videoEnabled = true;
};

class SDKInterface {
 public:
  // ---- state ----
  static SDKInterfaceState& State();
  // Where player values are read from; none (or one that answers null) = the current engine's store.
  static void SetStoreSource(std::function<engine::KeyValueStore*()> source);
  static bool HasStoreSource();
  static void SetRemoteConfigConsumer(RemoteConfigConsumer* consumer);
  static bool HasRemoteConfigConsumer();

  // ---- analytics ----
  static void TrackTA(std::string_view eventName, const TaFiller& filler);
  // Adds "u_online_times" (GameTime) unless the filler did.
  static void SetTa(const TaFiller& filler);
  static void SetTAOnce(const TaFiller& filler);
  // One line "key,value\n" per entry, in order.
  static std::string FormatProperties(const TaProperties& properties);
  // The map of the last analytics call (kept until the next call clears it).
  static TaProperties LastProperties();

  // ---- device facts (the plug-in's answer, or its off value) ----
  static int GetSystemVersion();
  // The stored SystemMemory when present, else the plug-in's answer (not stored here).
  static int GetDeviceMemory();
  // On first use the plug-in's answer is stored under DeviceInfo; afterwards the stored text.
  static std::string GetDeviceInfo();
  static int GetScreenHeight();
  static float GetStatusBarHeight();
  static bool GetMultiWindowStyle();
  // Whether the device has a network connection (true when no plug-in answers).
  static bool IsNetworkReachable();
  // Lower case; empty when the plug-in gives none.
  static std::string GetCountry();
  // The texts below are empty when the plug-in is not available (NativeBridge::IsAvailable).
  static std::string GetLanguage();
  static std::string GetPlatform();
  static std::string GetAppVersionName();
  static int GetAppVersionCode();
  static std::string GetUniqueId();
  static std::string GetCampaignInfo();
  static std::string GetChannelInfo();
  static std::string GetAdGroupInfo();
  static std::string GetCreativeInfo();

  // ---- start-up ----
  static void InitProductIds(const std::string& productIds);
  // Asks the store to report again the paid orders the game has not acknowledged (at start).
  static void QueryUnfinishedOrders();
  static void InitDeviceFeatures();
  static bool CanVibrate() { return State().shakeSupported; }
  static void LoadRemoteConfig(bool allowOverride);
  static void UpdateUserLevel();
  // With the flag: the debug override of the key when not empty. Otherwise the remote value.
  static std::string GetRemoteConfigString(const std::string& key, bool allowOverride);

  // ---- small services ----
  static void Shake();
  static void OpenRate();
  // The device's browser opens the address (callers pass only addresses they checked).
  static void OpenUrl(const std::string& url);
  static void SendMail();
  // "app_exit" (the active scene's name, CurLevel) first, then the plug-in leaves.
  static void ExitApp();
  static void SetPolicyResult(bool accepted);
  static int IsFacebookLoggedIn();
  static int FacebookLogin() { return 0; }
  static std::string GetFacebookId() { return std::string(); }

  // ---- attribution senders ----
  static void SendConversionEvent(const std::string& eventName, const std::string& token);
  static void SendConversionValueEvent(const std::string& eventName, const std::string& token, float value);
  // The level as a decimal of at least five digits ("00012").
  static void SendConversionLevelEvent(const std::string& eventName, const std::string& token, int level);

  // ---- ads (the installed AdService) ----
  static void SetAdService(AdService* service);
  static bool HasAdService();
  static bool IsAdFree();
  static bool IsBannerEnabled();
  static bool IsInterstitialEnabled();
  static bool IsVideoEnabled();
  static bool IsRewardedReady(const std::string& placement);
  static void PlayRewardedVideo(const std::string& placement);
  static void PlayInterstitial(const std::string& placement);
  static void LoadBannerAds();
  static void LoadInterstitialAds();
  static void LoadRewardedAds();
  static void ShowBanner();
  static void HideBanner();
  static bool IsBannerShowable();
  static void UpdateBannerLayout();
  static void ShowMediationDebugger();
  // Bookings, called by the ad wrapper's callbacks and the plug-in's listener (never by views).
  static void OnInterstitialShown();
  static void OnInterstitialHidden();
  static void OnVideoShown(const std::string& networkName);
  static void OnVideoCompleted();
  static void OnVideoCancelled();
  static void OnVideoTapped();
  static void OnAdRevenue(AdFormatKind kind, float revenue);
  static void ApplyDeviceAdPolicy();
  static bool IsForbiddenDevice();
  static void TrackAdCountEvents(bool video);
  static void TrackAdValueThresholds(float oldAmount, float newAmount);

  // ---- purchases (the installed PurchaseService) ----
  static void SetPurchaseService(PurchaseService* service);
  static bool HasPurchaseService();
  // Starts a purchase through the store. `seller` names who sells it (NewSellerId; 0 = nobody in
  // particular): it travels in the purchase's record to the success event, so that only that
  // seller grants the goods.
  static void BuyProduct(IapProductId product, PaySource source, int seller = 0);
  // A fresh seller id (never 0), one per selling view or manager.
  static int NewSellerId();
  static void RestorePurchases();
  // The store's answer to a finished purchase (the plug-in's listener calls it, never views);
  // throws when it cannot be booked.
  static void OnPayOver(const PayResult& result);
  // Books one finished purchase (the store's callbacks call it, never views).
  static void OnPurchaseSucceeded(IapProductId product);
  // The store's price message.
  static void OnStorePrices(const std::string& text);
  // The social login's answer (the plug-in's listener calls it).
  static void OnFacebookLogin(int result);

  // The key-value store the player values are read from (see SetStoreSource); null without engine.
  static engine::KeyValueStore* PlayerStore();

 private:
  static engine::KeyValueStore* Store();
};
