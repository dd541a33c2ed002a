#pragma once
// The backend client's configuration: where the backend is, the request time-out and the
// identity values that requests carry. One instance is in use at a time (VelmoraSdk::Init).
#include <string>

#include "src/backend/client/Text.h"

namespace velmora {

class SdkConfig {
 public:
  static constexpr const char* SdkVersion = "2.4.0";

  Text hostName;                  // absent until set
  int port = 0;
  Text requestUrl;                // computed by RefreshRequestUrl
  Text requestProtocol = "http://";
  int requestTimeOutSecond = 15;  // 0 or below means 15
  Text projectId = "";
  Text version = "";
  Text resVersion = "";
  int platformId = 0;
  int channelId = 0;
  Text userCategory;              // no default: must be set before a request writes it
  Text country = "";
  Text origin = "";
  Text campaign = "";
  Text language = "";
  Text baseLabel = "";

  // requestProtocol + hostName + ":" + port + "/velmoraServer/".
  void RefreshRequestUrl();
  void InitHttpsProtocol(bool isHttps);
  void ResetHttpRequestTimeOutSecond() { requestTimeOutSecond = 15; }
  // Compact JSON of version, platform, userCategory, country, origin, campaign (in this order).
  std::string getBaseData() const;
  // Seven lines to the library log.
  void PrintInfo() const;
};

}  // namespace velmora
