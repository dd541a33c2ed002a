#pragma once
// The install-campaign lookup: asks the attribution service's install-callback endpoint (the host
// is the setting attribution.install_callback_host, the app token attribution.app_token) which
// campaign and network brought the install, and stores the answer in the player data
// (SDKCampaignRecord, SDKChannelRecord). No part of the start-up runs it; a caller starts
//
//   FrameTask::Start(CampaignLookup::FetchCampaignTask(), true);
//
// Answers with code 500 are counted across starts (SDKCampaignErrorCnt); the 18th in a row stores
// the give-up marker "GiveUpFetching" as the campaign, which ends the lookups for good.
#include <functional>
#include <string>

#include "engine/routine/Routine.h"

class CampaignLookup {
 public:
  using Handler = std::function<void(int code, const std::string& campaign, const std::string& network)>;

  // The holder of one attempt's result.
  struct CampaignResult {
    std::string campaign, network;
    void OnResult(int code, const std::string& campaign, const std::string& network);
    CampaignLookup::Handler ResultHandler();
  };

  // 35 s, then up to 6 lookups one after the other until one finds a campaign.
  static engine::Routine FetchCampaignTask();
  // One lookup; ends when its reply has been handled (or did not decode).
  static engine::Routine TryFetchCampaign(std::string appToken, std::string deviceId, Handler handler);
  // The request URL: host + "/get?app_token=..&adjust_id=.." with both values URL-encoded.
  static std::string RequestUrl(const std::string& host, const std::string& appToken, const std::string& deviceId);
  static int IncrementCampaignErrorCount();
  static void ResetCampaignErrorCount();
  // Seconds a request may take.
  static constexpr long timeoutSeconds = 15;
};
