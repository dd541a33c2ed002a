/*
 * Builds the backend's base URL and renders the configuration as JSON and as log lines. requestUrl
 * is a stored result: after hostName, port or requestProtocol changes, RefreshRequestUrl must run
 * again or requestUrl keeps the old value.
 */
#include "src/backend/client/SdkConfig.h"

#include <nlohmann/json.hpp>

#include "src/backend/client/VelmoraSdk.h"

namespace velmora {

void SdkConfig::RefreshRequestUrl() {
  requestUrl = requestProtocol.value_or("") + hostName.value_or("") + ":" + std::to_string(port) + "/velmoraServer/";
}

void SdkConfig::InitHttpsProtocol(bool isHttps) {
  requestProtocol = isHttps ? "https://" : "http://";
  RefreshRequestUrl();
}

std::string SdkConfig::getBaseData() const {
  // Built with the JSON library so that quotes or backslashes in a value cannot break the text.
  nlohmann::ordered_json j;
  // ordered_json prints keys in the order they are inserted, so these lines must keep their
  // sequence. Absent texts become "", not null.
  j["version"] = version.value_or("");
  j["platform"] = platformId;
  j["userCategory"] = userCategory.value_or("");
  j["country"] = country.value_or("");
  j["origin"] = origin.value_or("");
  j["campaign"] = campaign.value_or("");
  // -1 gives compact text; `replace` turns invalid UTF-8 into U+FFFD where the default handler
  // would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void SdkConfig::PrintInfo() const {
  VelmoraSdk::Log(std::string("### SdkVersion:") + SdkVersion);
  VelmoraSdk::Log("### Request url:" + requestUrl.value_or(""));
  VelmoraSdk::Log("### Project id:" + projectId.value_or(""));
  VelmoraSdk::Log("### Game version:" + version.value_or(""));
  VelmoraSdk::Log("### Language:" + language.value_or(""));
  VelmoraSdk::Log("### Res version:" + resVersion.value_or(""));
  VelmoraSdk::Log("### PlatformID:" + std::to_string(platformId) + ";ChannelID:" + std::to_string(channelId) +
                  ";UserCategory:" + userCategory.value_or(""));
}

}  // namespace velmora
