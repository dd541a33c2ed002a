/*
 * Asks over HTTP which campaign brought the install and stores the answer in the player data.
 * FetchCampaignTask waits, reads the device id and runs TryFetchCampaign up to six times; each
 * attempt does its blocking GET on a worker thread while the routine yields frame by frame. The
 * reply is decoded on the routine's side and passed through the handler into a CampaignResult,
 * whose non-empty campaign ends the loop. The count of 500 answers is kept in the player data and
 * so carries over between runs.
 */
#include "src/monetisation/CampaignLookup.h"

#include <curl/curl.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/NativeBridge.h"
#include "platform/PlatformSettings.h"
#include "src/core/Log.h"
#include "src/core/gameutil/Waits.h"
#include "src/player/PlayerDataStore.h"

namespace {

using K = PlayerDataKey;

constexpr const char* kGiveUp = "GiveUpFetching";

struct HttpReply {
  bool ok = false;
  long status = 0;
  std::string body;
  std::string error;
};

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  // libcurl may deliver a body in several pieces, and it aborts the transfer if the returned size
  // differs from what it passed in.
  return size * count;
}

// One blocking GET (run off the main thread).
HttpReply Get(const std::string& url, long timeout) {
  HttpReply reply;
  CURL* curl = curl_easy_init();
  if (!curl) {
    reply.error = "no HTTP client";
    return reply;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout);
  // Keeps libcurl from using signals for its timeouts, which matters because this runs on a worker
  // thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  const CURLcode rc = curl_easy_perform(curl);
  // An HTTP error status still counts as CURLE_OK here; ok only says that the transfer itself
  // worked.
  if (rc == CURLE_OK) {
    reply.ok = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  } else {
    reply.error = curl_easy_strerror(rc);
  }
  curl_easy_cleanup(curl);
  return reply;
}

std::string Escape(const std::string& text) {
  CURL* curl = curl_easy_init();
  if (!curl) return std::string();
  char* out = curl_easy_escape(curl, text.c_str(), static_cast<int>(text.size()));
  std::string s = out ? out : "";
  // The escaped text belongs to libcurl, so it is copied into s first and then released with
  // curl_free.
  curl_free(out);
  curl_easy_cleanup(curl);
  return s;
}

}  // namespace

std::string CampaignLookup::RequestUrl(const std::string& host, const std::string& appToken, const std::string& deviceId) {
  std::string base = host;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/get?app_token=" + Escape(appToken) + "&adjust_id=" + Escape(deviceId);
}

int CampaignLookup::IncrementCampaignErrorCount() {
  const int n = PlayerDataStore::GetInt(K::SDKCampaignErrorCnt) + 1;
  PlayerDataStore::SetInt(K::SDKCampaignErrorCnt, n);
  return n;
}

void CampaignLookup::ResetCampaignErrorCount() { PlayerDataStore::SetInt(K::SDKCampaignErrorCnt, 0); }

void CampaignLookup::CampaignResult::OnResult(int code, const std::string& c, const std::string& n) {
  if (code == 200) {
    // An install with only a network name uses that name as its campaign. With both empty,
    // campaign stays empty and the task tries again.
    campaign = c.empty() ? n : c;
    network = n;
    Log::InfoFormat("[FetchCampaign] http return 200, campaign {0} network {1}", campaign, network);
  } else if (code == 500) {
    const int count = IncrementCampaignErrorCount();
    Log::InfoFormat("[FetchCampaign] http return 500, acc times {0}", count);
    // The 18th counted answer is the first above 17. With six attempts a run, that takes three
    // runs of nothing but 500 answers.
    if (count > 17) campaign = kGiveUp;
  } else {
    ResetCampaignErrorCount();
    Log::InfoFormat("[FetchCampaign] http return {0}, reset acc times", code);
  }
}

CampaignLookup::Handler CampaignLookup::CampaignResult::ResultHandler() {
  return [this](int code, const std::string& c, const std::string& n) { OnResult(code, c, n); };
}

engine::Routine CampaignLookup::TryFetchCampaign(std::string appToken, std::string deviceId, Handler handler) {
  // This code stands when the request fails or the reply has no data object; OnResult then treats
  // it like other codes and resets the error count.
  int code = 404;
  std::string campaign, network;
  const std::string host = PlatformSettings::Get().attribution.installCallbackHost;
  const std::string url = RequestUrl(host, appToken, deviceId);
  Log::InfoFormat("[FetchCampaign] start http request:{0}", url);
  const long timeout = timeoutSeconds;
  // The worker gets copies of the URL and timeout and shares nothing with the routine. A future
  // from std::async waits in its destructor, so dropping the routine early blocks until the
  // request ends.
  std::future<HttpReply> pending = std::async(std::launch::async, [url, timeout] { return Get(url, timeout); });
  while (pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_yield engine::NextFrame{};
  const HttpReply reply = pending.get();
  if (!reply.ok) {
    Log::ErrorFormat("Fetch campation info failed, msg:{0}", reply.error);
  } else {
    Log::InfoFormat("[FetchCampaign] http content:\n{0}", reply.body);
    if (!reply.body.empty()) {
      // Exceptions are switched off, so bad JSON comes back as a discarded value, which the next
      // check catches.
      nlohmann::json j = nlohmann::json::parse(reply.body, nullptr, false);
      if (j.is_discarded() || !j.is_object()) {
        // What the service sent is not its reply: the attempt ends without an answer.
        Log::ErrorFormat("[FetchCampaign] reply is not JSON: {0}", reply.body);
        co_return;
      }
      auto text = [](const nlohmann::json& o, const char* key) {
        auto it = o.find(key);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
      };
      auto data = j.find("data");
      if (data != j.end() && data->is_object()) {
        auto c = j.find("code");
        // The code comes from the reply's own field, not from the HTTP status; a missing or
        // non-integer one becomes 0.
        code = c != j.end() && c->is_number_integer() ? c->get<int>() : 0;
        campaign = text(*data, "campaign_name");
        network = text(*data, "network_name");
      }
    }
  }
  if (handler) handler(code, campaign, network);
}

engine::Routine CampaignLookup::FetchCampaignTask() {
  co_yield GameUtil::WaitMs(35000);
  Log::Info("[FetchCampaign] start");
  const std::string id = NativeBridge::GetAdjustId().value_or(std::string());
  Log::InfoFormat("[FetchCampaign] adjustId {0}", id);
  if (id.empty()) co_return;
  const std::string token = PlatformSettings::Get().attribution.appToken;
  // There is no pause between attempts, so six timeouts of 15 seconds add up to about 90 seconds
  // after the first wait.
  for (int attempts = 0; attempts < 6; ++attempts) {
    // The handler holds a bare pointer to this holder, which must therefore outlive the attempt;
    // the local shared pointer sees to that across the yield.
    auto holder = std::make_shared<CampaignResult>();
    co_yield TryFetchCampaign(token, id, holder->ResultHandler());
    if (!holder->campaign.empty()) {
      PlayerDataStore::SetString(K::SDKCampaignRecord, holder->campaign);
      PlayerDataStore::SetString(K::SDKChannelRecord, holder->network);
      co_return;
    }
  }
}
