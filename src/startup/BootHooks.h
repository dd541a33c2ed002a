#pragma once
// Steps of the boot that belong to subsystems not built into this game yet (ads and consent, the
// product list, the frame-rate counter, team mail, banner gifts, rank races,
// the level entry of the game controller). Each is a hook: the owning subsystem installs its
// operation; an unset hook runs the stand-in described beside it, and the boot logs the step either
// way. Nothing here may throw into the boot: every step is run under a guard that logs a failure.
#include <functional>
#include <string>

#include "engine/routine/Routine.h"

struct BootHooks {
  // Step 0: the frame-rate counter (developer tools). Stand-in: nothing.
  static inline std::function<void()> createFpsCounter;
  // First frame: the store product ids joined by "," (CommodityInfoMgr.GetProductIdList), handed
  // to SDKInterface.InitProductIds. Stand-in: "".
  static inline std::function<std::string()> productIdList;
  // Step 1: the device ad policy; it also starts the ad SDK whose initialisation sets the consent
  // state. Stand-in: nothing.
  static inline std::function<void()> applyDeviceAdPolicy;
  // The native bridge's consent state (above 0 once the SDK answered). Stand-in: the stored
  // SDKShowPrivacyWindowValue.
  static inline std::function<int()> consentState;
  // Step 2: TeamMailPoller's Init (teams). Stand-in: nothing.
  static inline std::function<void()> initTeamMailPoller;
  // Step 2: BannerGiftMgr.ResetGifts. Stand-in: nothing.
  static inline std::function<void()> resetBannerGifts;
  // Entry.WarmUpAds: the three ad loads. Stand-in: nothing.
  static inline std::function<void()> loadBannerAds, loadInterstitialAds, loadRewardedAds;
  // Last step: VelmoraHelper.RefreshUserTeamData on the app task host. Stand-in: ends at once.
  static inline std::function<engine::Routine()> refreshUserTeamData;
  // Last step: GameController.EnterLevel(false, -1, no pre-props, no extras, None). Stand-in:
  // SceneSwitcher.SwitchScene(Game) with no arguments (what EnterLevel ends with).
  static inline std::function<void()> enterFirstLevel;

  // Rank races read by the start saves: running, has a group id, and the space mission's slot.
  struct RaceState {
    bool running = false;
    bool hasGroupId = false;
  };
  static inline std::function<RaceState()> graduate, cupRace, skyRace, spaceMission;
  static inline std::function<int()> spaceMissionGroupSlot;  // stand-in: 3

  // Devices only: the longest the boot waits for a consent state before going on (real seconds).
  static inline float consentTimeLimit = 10.f;
  // Set by the launch option --log: the game's log stays on whatever the stored switch says.
  static inline bool forceLog = false;
  // Tests: every hook unset, limits back to their defaults.
  static void ResetForTests();
};
