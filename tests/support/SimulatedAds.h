#pragma once
// The monetisation layer over the simulated ad network in deterministic mode, for view tests that
// offer rewarded videos: every load completes at once and every show plays the next scripted
// outcome (watched to the end when none is scripted). The network and the ad wrapper are the test
// case's own (a fresh platform context per case).
//
//   ReadySimulatedAds(playertest::TableText({{"ad_load_video", "", ""}, {"v_lv_revive_add_time", "", ""}}));
//   SimulatedNetwork().scriptedShows = {SimulatedAdNetwork::ShowOutcome::Skipped};
#include <string>

#include "platform/AdSDKListener.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformSettings.h"
#include "platform/SDKInterface.h"
#include "platform/SelfMaxSDK.h"
#include "platform/SimulatedAdNetwork.h"
#include "src/core/GameContext.h"
#include "src/monetisation/AdsMgr.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/strategy/StrategyTables.h"

// The current platform context's ad network.
inline SimulatedAdNetwork& SimulatedNetwork() { return PlatformContext::Current().Get<SimulatedAdNetwork>(); }

// Installs the ad flows with test ad units on the deterministic network.
inline void InstallSimulatedAds() {
  PlatformSettings s;
  s.ads.desktopAds = true;
  s.ads.sdkKey = "test-sdk-key";
  s.ads.bannerUnit = "b000000000000000";
  s.ads.interstitialUnit = "i000000000000000";
  s.ads.rewardedUnit = "r000000000000000";
  PlatformSettings::Set(s);
  InstallAds(GameContext::Current());
  SimulatedNetwork().deterministic = true;
  UserSegmentCounters::Init();
}

// InstallSimulatedAds, the ad strategy table, and a rewarded video and an interstitial loaded.
inline void ReadySimulatedAds(const std::string& adStrategyTable) {
  InstallSimulatedAds();
  AdStrategy::Instance().Load(adStrategyTable);
  SelfMaxSDK::Init(nullptr);
  SelfMaxSDK::LoadRewardedAds();
  SelfMaxSDK::LoadInterstitialAds();
}
