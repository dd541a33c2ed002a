#pragma once
// The monetisation layer over the simulated ad network in deterministic mode, for view tests that
// offer rewarded videos: every load completes at once and every show plays the next scripted
// outcome (watched to the end when none is scripted).
//
//   ReadySimulatedAds(playertest::TableText({{"ad_load_video", "", ""}, {"v_lv_revive_add_time", "", ""}}));
//   SimulatedAdNetwork::Instance().scriptedShows = {SimulatedAdNetwork::ShowOutcome::Skipped};
//   ...
//   ResetSimulatedAds();   // in TearDown
#include <string>

#include "platform/AdSDKListener.h"
#include "platform/PlatformSettings.h"
#include "platform/SDKInterface.h"
#include "platform/SelfMaxSDK.h"
#include "platform/SimulatedAdNetwork.h"
#include "src/monetisation/AdsMgr.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/strategy/StrategyTables.h"

// Installs the ad flows with test ad units on the deterministic network.
inline void InstallSimulatedAds() {
  PlatformSettings s;
  s.ads.desktopAds = true;
  s.ads.sdkKey = "test-sdk-key";
  s.ads.bannerUnit = "b000000000000000";
  s.ads.interstitialUnit = "i000000000000000";
  s.ads.rewardedUnit = "r000000000000000";
  PlatformSettings::Set(s);
  InstallAds();
  SimulatedAdNetwork::Instance().deterministic = true;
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

inline void ResetSimulatedAds() {
  SimulatedAdNetwork::Instance().ResetForTests();
  SelfMaxSDK::ResetForTests();
  SDKInterface::SetAdService(nullptr);
  AdSDKListener::ResetForTests();
}
