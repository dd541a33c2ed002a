#pragma once
// The game's ads behind the platform facade: when each kind may load and show, the rewarded and
// interstitial flows, what every display and revenue books (counters, day series, analytics,
// attribution milestones), and the device ad policy that runs once per start. Made in the game
// context and installed into SDKInterface by monetisation::Install; views call SDKInterface only.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "platform/SDKInterface.h"
#include "platform/SimulatedAdNetwork.h"
#include "src/core/GameContext.h"

class AdsMgr : public AdService {
 public:
  bool IsAdFree() override;
  bool IsBannerEnabled() override;
  bool IsInterstitialEnabled() override;
  bool IsVideoEnabled() override;
  bool IsRewardedReady(const std::string& placement) override;
  void PlayRewardedVideo(const std::string& placement) override;
  void PlayInterstitial(const std::string& placement) override;
  void LoadBannerAds() override;
  void LoadInterstitialAds() override;
  void LoadRewardedAds() override;
  void ShowBanner() override;
  bool IsBannerShowable() override;
  void UpdateBannerLayout() override;
  void OnInterstitialShown() override;
  void OnInterstitialHidden() override;
  void OnVideoShown(const std::string& networkName) override;
  void OnVideoCompleted() override;
  void OnVideoCancelled() override;
  void OnVideoTapped() override;
  void OnAdRevenue(AdFormatKind kind, float revenue) override;
  void ApplyDeviceAdPolicy() override;
  bool IsForbiddenDevice() override;
  void TrackAdCountEvents(bool video) override;
  void TrackAdValueThresholds(float oldAmount, float newAmount) override;

  // The banner was shown or hidden on screen: outside a level the views make room for it again
  // when the height it covers changed.
  static void OnBannerShownOrHidden(bool shown);

  // For every multiple of `step` cents crossed from a to b: one value event with `value`.
  static void TrackStepCrossings(int a, int b, int step, float value, const std::string& eventName);

  // Interstitials shown in this run.
  int interstitialCount = 0;
  // The banner is on screen (as its presenter last drew it).
  bool bannerOnScreen = false;
  // When the video on screen started.
  engine::DateTime videoStartTime{};

 private:
  // "ad_end" of the video on screen.
  void TrackAdEnd(bool complete);
};

// Makes the ads in the game context and installs them into the facade, with the attribution tokens.
void InstallAds(GameContext& game);
