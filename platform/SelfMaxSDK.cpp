/*
 * Connects the ad units, the ad network and the game's ad bookings. Init applies settings,
 * installs the initialisation callback and starts the network; once that reports back, the
 * remaining callbacks are attached and the initialised flag opens showing and the readiness
 * queries. From then on outcomes arrive as callbacks, which book them and queue the next
 * full-screen load by name. Update drives both halves: it ticks the network and then runs the
 * queued loads whose time has come, so outside deterministic mode nothing finishes unless the
 * component is being updated.
 */
#include "platform/SelfMaxSDK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/FirebaseMgr.h"
#include "platform/NativeBridge.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformSettings.h"
#include "platform/SDKInterface.h"

namespace {

constexpr const char* kConsentKey = "SDKShowPrivacyWindowValue";
constexpr float kReloadSeconds = 5.f;

struct WrapperState {
  engine::Ref<SelfMaxSDK> instance;
  float bannerHeight = 0.f;
};

WrapperState& SelfMaxState() { return PlatformContext::Current().Get<WrapperState>(); }
engine::Ref<SelfMaxSDK>& Slot() { return SelfMaxState().instance; }

SimulatedAdNetwork& Net() { return PlatformContext::Current().Get<SimulatedAdNetwork>(); }

// Attempts 1, 3 and 6 give 2, 8 and 64 seconds; the exponent stops at 6, so a tenth failure still
// waits 64.
float BackOff(int attempts) { return std::pow(2.f, static_cast<float>(std::min(6, attempts))); }

}  // namespace

// Looks for a living component, so a destroyed wrapper is replaced instead of handed out. The slot
// itself is filled in Awake, not here.
SelfMaxSDK& SelfMaxSDK::Instance() {
  if (SelfMaxSDK* s = Slot().GetAlive()) return *s;
  engine::GameObject* go = engine::GameObject::Create("SelfMaxSDK");
  return *go->AddComponent<SelfMaxSDK>();
}

bool SelfMaxSDK::HasInstance() { return Slot().GetAlive() != nullptr; }

// The first component to wake takes the slot; a second one returns early and leaves the registered
// wrapper alone.
void SelfMaxSDK::Awake() {
  if (Slot().GetAlive()) return;
  Slot() = ref<SelfMaxSDK>();
  engine::GameObject::DontDestroyOnLoad(gameObject());
  const auto& a = PlatformSettings::Get().ads;
  interstitialUnit = a.interstitialUnit;
  rewardedUnit = a.rewardedUnit;
  bannerUnit = a.bannerUnit;
}

void SelfMaxSDK::OnDestroy() {
  // Without this identity check, destroying a duplicate would clear the live wrapper's slot and
  // shut Firebase down under it.
  if (Slot().Get() == this) {
    Slot().Reset();
    FirebaseMgr::Instance().Shutdown();
  }
}

float& SelfMaxSDK::bannerHeight() { return SelfMaxState().bannerHeight; }

bool SelfMaxSDK::IsSupported() {
  const PlatformSettings& s = PlatformSettings::Get();
  return s.player != "desktop" || s.ads.desktopAds;
}

// ---- delayed calls ----

void SelfMaxSDK::Invoke(const std::string& method, float seconds) {
  // Due times use game time, while the network is ticked with unscaled time: with game time
  // stopped, loads in flight still finish but queued reloads wait.
  calls_.push_back({method, seconds, engine::Time::timeAsDouble() + seconds});
}

void SelfMaxSDK::CancelInvoke(const std::string& method) {
  std::erase_if(calls_, [&](const Call& c) { return c.method == method; });
}

std::vector<std::pair<std::string, float>> SelfMaxSDK::Scheduled() const {
  std::vector<std::pair<std::string, float>> out;
  for (const Call& c : calls_) out.emplace_back(c.method, c.delay);
  return out;
}

void SelfMaxSDK::Run(const std::string& method) {
  if (method == "LoadInterstitialAds") LoadInterstitialAds();
  else if (method == "LoadRewardedAds") LoadRewardedAds();
}

void SelfMaxSDK::Update() {
  Net().Tick(engine::Time::unscaledTimeAsDouble());
  const double now = engine::Time::timeAsDouble();
  std::vector<std::string> due;
  // Due names are copied out and erased before the first one runs, because in deterministic mode a
  // load can fail inside the call and push a new entry into calls_ through Invoke.
  for (const Call& c : calls_)
    if (c.due <= now) due.push_back(c.method);
  std::erase_if(calls_, [now](const Call& c) { return c.due <= now; });
  for (const std::string& m : due) Run(m);
}

// ---- initialisation ----

void SelfMaxSDK::Init(const std::vector<std::string>* adUnits) {
  if (!IsSupported()) return;
  SelfMaxSDK& self = Instance();
  if (engine::KeyValueStore* store = SDKInterface::PlayerStore(); store && store->HasKey(kConsentKey))
    NativeBridge::State().consentState = store->GetInt(kConsentKey);
  Net().ApplySettings();
  // Has to be set before Initialize, which in deterministic mode calls it before returning.
  Net().callbacks.sdkInitialized = [](bool gdpr) {
    if (SelfMaxSDK::HasInstance()) Instance().OnSdkInitialized(gdpr);
  };
  // Position decides the unit: banner, interstitial, rewarded. Null or a list of another length
  // keeps the units already held.
  if (adUnits && adUnits->size() == 3) {
    self.bannerUnit = (*adUnits)[0];
    self.interstitialUnit = (*adUnits)[1];
    self.rewardedUnit = (*adUnits)[2];
  }
  Net().SetSdkKey(PlatformSettings::Get().ads.sdkKey);
  Net().Initialize(adUnits);
}

void SelfMaxSDK::OnSdkInitialized(bool gdprRegion) {
  NativeBridge::SetAdjustEEA(gdprRegion ? 1 : 0);
  NativeBridge::State().consentState = 1;
  // A value already stored is left as it is; only a missing one is written.
  if (engine::KeyValueStore* store = SDKInterface::PlayerStore(); store && !store->HasKey(kConsentKey))
    store->SetInt(kConsentKey, 1);
  // The callbacks go in before the flag rises, so a show let through by the flag finds them in
  // place.
  Subscribe();
  initialised = true;
}

void SelfMaxSDK::Subscribe() {
  AdNetworkCallbacks& cb = Net().callbacks;
  // Callbacks that need the wrapper look it up anew instead of capturing this: they belong to the
  // network, which can outlive the component, and then they simply return.
  auto self = [] { return SelfMaxSDK::HasInstance() ? &Instance() : nullptr; };
  cb.loaded = [self](AdFormatKind kind, const std::string&) {
    SelfMaxSDK* s = self();
    if (!s) return;
    if (kind == AdFormatKind::Interstitial) s->interstitialLoadAttempts = 0;
    else if (kind == AdFormatKind::RewardedVideo) s->rewardedLoadAttempts = 0;
    else s->bannerLoaded = true;
  };
  cb.loadFailed = [self](AdFormatKind kind, const std::string&, int) {
    SelfMaxSDK* s = self();
    if (!s) return;
    if (kind == AdFormatKind::Interstitial) {
      // Counted before the delay is computed, so the first failure waits 2 s and the second 4 s. A
      // successful load sets the count back to 0. The banner branch below queues no retry.
      s->interstitialLoadAttempts += 1;
      s->Invoke("LoadInterstitialAds", BackOff(s->interstitialLoadAttempts));
    } else if (kind == AdFormatKind::RewardedVideo) {
      s->rewardedLoadAttempts += 1;
      s->Invoke("LoadRewardedAds", BackOff(s->rewardedLoadAttempts));
    } else {
      s->bannerLoaded = false;
    }
  };
  cb.displayed = [self](AdFormatKind kind, const AdInfo& ad) {
    SelfMaxSDK* s = self();
    if (!s) return;
    if (kind == AdFormatKind::Interstitial) {
      SDKInterface::OnInterstitialShown();
    } else if (kind == AdFormatKind::RewardedVideo) {
      // Cleared as the video opens, so that the hidden callback judges this showing alone.
      s->rewardReceived = false;
      SDKInterface::OnVideoShown(ad.networkName);
    }
  };
  cb.displayFailed = [self](AdFormatKind kind, const AdInfo&) {
    SelfMaxSDK* s = self();
    if (!s) return;
    // The network has already marked the unit as not ready, so another show needs a new load. The
    // attempt count is not touched, which keeps this wait flat.
    if (kind == AdFormatKind::Interstitial) s->Invoke("LoadInterstitialAds", kReloadSeconds);
    else if (kind == AdFormatKind::RewardedVideo) s->Invoke("LoadRewardedAds", kReloadSeconds);
  };
  cb.clicked = [](AdFormatKind, const AdInfo&) {};
  cb.rewardReceived = [self](const AdInfo&) {
    SelfMaxSDK* s = self();
    if (!s) return;
    SDKInterface::OnVideoCompleted();
    s->rewardReceived = true;
  };
  cb.hidden = [self](AdFormatKind kind, const AdInfo&) {
    SelfMaxSDK* s = self();
    if (!s) return;
    if (kind == AdFormatKind::Interstitial) {
      SDKInterface::OnInterstitialHidden();
      s->Invoke("LoadInterstitialAds", kReloadSeconds);
    } else if (kind == AdFormatKind::RewardedVideo) {
      // The network reports a reward before hidden, so a flag still false here means the video was
      // not watched to the end; a watched one was already booked as completed.
      if (!s->rewardReceived) SDKInterface::OnVideoCancelled();
      s->Invoke("LoadRewardedAds", kReloadSeconds);
    }
  };
  // Calls a static method without looking up the wrapper, so revenue is booked even when no
  // component is alive.
  cb.revenuePaid = [](AdFormatKind kind, const AdInfo& ad) { OnAdRevenuePaid(ad.adUnitId, ad, kind); };
}

// ---- loads and shows ----

void SelfMaxSDK::LoadInterstitialAds() {
  if (!IsSupported()) return;
  Net().Load(AdFormatKind::Interstitial, Instance().interstitialUnit);
}

void SelfMaxSDK::LoadRewardedAds() {
  if (!IsSupported()) return;
  SelfMaxSDK& s = Instance();
  s.rewardReceived = false;
  Net().Load(AdFormatKind::RewardedVideo, s.rewardedUnit);
}

void SelfMaxSDK::ShowInterstitial(const std::string& placement) {
  if (!IsSupported() || !HasInstance() || !Instance().initialised) return;
  SelfMaxSDK& s = Instance();
  if (Net().IsReady(s.interstitialUnit)) {
    Net().Show(AdFormatKind::Interstitial, s.interstitialUnit, placement);
  } else {
    // The waiting retry is dropped because the load starts now; otherwise both would run. The
    // attempt count stays: after three failures the 8 s wait is cut short, and if this load fails
    // too, the next wait is 16 s.
    s.CancelInvoke("LoadInterstitialAds");
    LoadInterstitialAds();
  }
}

bool SelfMaxSDK::IsRewardedReady(const std::string&) {
  // HasInstance is tested before Instance, so asking never creates the wrapper. The placement has
  // no influence on the answer.
  return IsSupported() && HasInstance() && Instance().initialised && Net().IsReady(Instance().rewardedUnit);
}

void SelfMaxSDK::ShowRewarded(const std::string& placement) {
  // Unlike ShowInterstitial, a show without a ready video starts no load.
  if (!IsRewardedReady(placement)) return;
  Net().Show(AdFormatKind::RewardedVideo, Instance().rewardedUnit, placement);
}

// Not gated by the initialised flag, and creates the wrapper if there is none. It has to come
// before ShowBanner, since the network ignores show and hide for a unit other than the one given
// here.
void SelfMaxSDK::CreateBanner() {
  if (!IsSupported()) return;
  Net().CreateBanner(Instance().bannerUnit);
}

void SelfMaxSDK::ShowBanner() {
  if (IsSupported() && HasInstance() && Instance().initialised) Net().ShowBanner(Instance().bannerUnit);
}

void SelfMaxSDK::HideBanner() {
  if (IsSupported() && HasInstance() && Instance().initialised) Net().HideBanner(Instance().bannerUnit);
}

bool SelfMaxSDK::IsBannerLoaded() { return IsSupported() && HasInstance() && Instance().initialised && Instance().bannerLoaded; }

float SelfMaxSDK::GetBannerHeight() {
  if (const float fixed = bannerHeight(); fixed > 0.f) return fixed;
  // Until the wrapper has been initialised there is no network to ask.
  if (!IsSupported() || !HasInstance() || !Instance().initialised) return 0.f;
  // The half is added but the result is not cut: 50 at density 2 returns 100.5, so a caller that
  // truncates gets the height rounded to the nearest pixel.
  return Net().AdaptiveBannerHeight() * Net().ScreenDensity() + 0.5f;
}

void SelfMaxSDK::ShowMediationDebugger() {
  if (IsSupported()) Net().ShowDebugger();
}

void SelfMaxSDK::OnAdRevenuePaid(const std::string& adUnitId, const AdInfo& info, AdFormatKind kind) {
  NativeBridge::SetRevenueForAd(info.revenue, info.networkName, info.adUnitId, info.placement);
  FirebaseMgr::Instance().LogAdImpression(kPlatformName, info.networkName, adUnitId, info.placement, "USD", info.revenue);
  // A kind other than the two full-screen ones is booked as banner revenue.
  const AdFormatKind booked =
      kind == AdFormatKind::Interstitial || kind == AdFormatKind::RewardedVideo ? kind : AdFormatKind::Banner;
  SDKInterface::OnAdRevenue(booked, static_cast<float>(info.revenue));
}
