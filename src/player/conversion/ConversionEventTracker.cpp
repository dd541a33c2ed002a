#include "src/player/conversion/ConversionEventTracker.h"

#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/player/items/UserDataMgr.h"

std::string ConversionEventTracker::TokenOf(std::string_view eventName) {
  auto it = tokens.find(eventName);
  if (it != tokens.end()) return it->second;
  Log::ErrorFormat("AdjustTable.GetAdjustId failed, invalid name {0}", std::string(eventName));
  return std::string();
}

void ConversionEventTracker::TrackOnce(std::string_view eventName) {
  if (UserDataMgr::IsOnceEventSent(eventName)) return;
  const std::string token = TokenOf(eventName);
  Log::InfoFormat("打点单次, key:{0} id:{1}", std::string(eventName), token);
  SDKInterface::SendConversionEvent(std::string(eventName), token);
  UserDataMgr::MarkOnceEventSent(eventName);
}

void ConversionEventTracker::TrackDaily(std::string_view eventName) {
  if (UserDataMgr::IsDailyEventSent(eventName)) return;
  const std::string token = TokenOf(eventName);
  Log::InfoFormat("打点每日, key:{0} id:{1}", std::string(eventName), token);
  SDKInterface::SendConversionEvent(std::string(eventName), token);
  UserDataMgr::MarkDailyEventSent(eventName);
}

void ConversionEventTracker::TrackRepeat(std::string_view eventName) {
  const std::string token = TokenOf(eventName);
  Log::InfoFormat("打点重复, key:{0} id:{1}", std::string(eventName), token);
  SDKInterface::SendConversionEvent(std::string(eventName), token);
}

void ConversionEventTracker::TrackValue(std::string_view eventName, float value) {
  const std::string token = TokenOf(eventName);
  Log::InfoFormat("打点价值，key:{0} id:{1} price:{2}", std::string(eventName), token, value);
  SDKInterface::SendConversionValueEvent(std::string(eventName), token, value);
}
