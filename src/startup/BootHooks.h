#pragma once
// Test overrides of boot steps that the platform's ads facade and the online services answer (the
// device ad policy and consent, the ad loads, the team refresh). An unset hook runs the real
// operation named beside it, and the boot logs the step either way. Steps of the game's own subsystems (the frame-rate counter, team mail, banner gifts, the
// product list, the rank races, the level entry) are direct calls into their stand-ins.
// Nothing here may throw into the boot: every step is run under a guard that logs a failure.
#include <functional>
#include <string>

#include "engine/routine/Routine.h"

struct BootHooks {
  // Step 1: the device ad policy; it also starts the ad SDK whose initialisation sets the consent
  // state. Unset: SDKInterface::ApplyDeviceAdPolicy.
  static inline std::function<void()> applyDeviceAdPolicy;
  // The native bridge's consent state (above 0 once the SDK answered). Stand-in: the stored
  // SDKShowPrivacyWindowValue.
  static inline std::function<int()> consentState;
  // Entry::WarmUpAds: the three ad loads. Unset: SDKInterface::LoadBannerAds,
  // LoadInterstitialAds and LoadRewardedAds.
  static inline std::function<void()> loadBannerAds, loadInterstitialAds, loadRewardedAds;
  // Last step, on the app task host. Unset: VelmoraHelper::RefreshUserTeamData.
  static inline std::function<engine::Routine()> refreshUserTeamData;

  // Devices only: the longest the boot waits for a consent state before going on (real seconds).
  static inline float consentTimeLimit = 10.f;
  // Set by the launch option --log: the game's log stays on whatever the stored switch says.
  static inline bool forceLog = false;
  // Tests: every hook unset, limits back to their defaults.
  static void ResetForTests();
};
