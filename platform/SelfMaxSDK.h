#pragma once
// The ad wrapper: the one persistent component that owns the three ad units (banner, interstitial,
// rewarded), initialises the ad-mediation network, loads and shows ads, retries failed loads and
// turns the network's callbacks into the facade's ad bookings (SDKInterface::OnVideoCompleted, ...).
// Only NativeBridge and the device ad policy call it.
//
// Reloads are scheduled by operation name ("LoadInterstitialAds", "LoadRewardedAds") and run on
// the main thread once their delay of game time has passed. A failed load backs off 2, 4, ... 64 s;
// a hidden ad or a failed display reloads after 5 s.
//
// Supported on phone players and in the editor, and on desktop players while the setting
// ads.desktop_ads is on (the simulated network); otherwise every call does nothing and every query
// answers false or 0.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "platform/SimulatedAdNetwork.h"

class SelfMaxSDK : public engine::Component {
 public:
  // A fixed banner height (pixels) that tools and tests set; above 0 it is the answer of
  // GetBannerHeight whatever the network says. Kept in the platform context, as is the instance.
  static float& bannerHeight();
  // The name of the mediation platform in "ad_impression".
  static constexpr const char* kPlatformName = "SelfMax";

  // The wrapper; created as a persistent object when there is none.
  static SelfMaxSDK& Instance();
  static bool HasInstance();

  static bool IsSupported();
  static void Init(const std::vector<std::string>* adUnits);
  static void LoadInterstitialAds();
  static void LoadRewardedAds();
  static void ShowInterstitial(const std::string& placement = {});
  static bool IsRewardedReady(const std::string& placement = {});
  static void ShowRewarded(const std::string& placement = {});
  static void CreateBanner();
  static void ShowBanner();
  static void HideBanner();
  static bool IsBannerLoaded();
  static float GetBannerHeight();
  static void ShowMediationDebugger();
  static void OnAdRevenuePaid(const std::string& adUnitId, const AdInfo& info, AdFormatKind kind);

  // ---- state ----
  std::string interstitialUnit, rewardedUnit, bannerUnit;
  int interstitialLoadAttempts = 0, rewardedLoadAttempts = 0;
  bool initialised = false, bannerLoaded = false, rewardReceived = false;

  // The engine's delayed call of an operation by name; a second schedule of a name adds a second
  // call. CancelInvoke drops every scheduled call of the name.
  void Invoke(const std::string& method, float seconds);
  void CancelInvoke(const std::string& method);
  // Scheduled calls: (name, delay asked), oldest first.
  std::vector<std::pair<std::string, float>> Scheduled() const;


  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Call {
    std::string method;
    float delay;
    double due;
  };
  void OnSdkInitialized(bool gdprRegion);
  void Subscribe();
  void Run(const std::string& method);
  std::vector<Call> calls_;
};
