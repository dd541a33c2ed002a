#pragma once
// The ad wrapper over the ad-mediation SDK. No ad SDK is built into this game yet: nothing loads,
// no ad is ever ready, showing does nothing, and the banner has the height tests or tools set.
struct SelfMaxSDK {
  // The adaptive banner's height times the screen density plus 0.5, in pixels.
  static inline float bannerHeight = 0.f;
  static bool IsBannerLoaded() { return false; }
  static float GetBannerHeight() { return bannerHeight; }
  static void ShowBanner() {}
  static void HideBanner() {}
  static void ShowInterstitial() {}
  static bool IsRewardedReady() { return false; }
  static void ShowRewarded() {}
  static void ShowMediationDebugger() {}
};
