#include "src/player/conversion/ConversionEventTracker.h"

#include "platform/SDKInterface.h"
#include <chrono>
#include <cmath>

#include "engine/core/Format.h"
#include "src/core/Log.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/OnlineTimeTracker.h"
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

void ConversionEventTracker::TrackLevel(std::string_view eventName, int level) {
  const std::string token = TokenOf(eventName);
  Log::InfoFormat("打点关卡, key:{0} id:{1} level:{2}", std::string(eventName), token, level);
  SDKInterface::SendConversionLevelEvent(std::string(eventName), token, level);
}

void ConversionEventTracker::TrackValue(std::string_view eventName, float value) {
  const std::string token = TokenOf(eventName);
  Log::InfoFormat("打点价值，key:{0} id:{1} price:{2}", std::string(eventName), token, value);
  SDKInterface::SendConversionValueEvent(std::string(eventName), token, value);
}

void ConversionEventTracker::Init() {
  UpdatableSingleton::Init();
  OnlineTimeTracker& online = OnlineTimeTracker::Instance();
  total0_ = online.GetTotalOnlineTime();
  today0_ = online.GetTodayOnlineTime();
  install_ = PlayerDataStore::GetDateTime(PlayerDataKey::AppInstallTime, true);
  lastTick_ = engine::Time::time();
}

void ConversionEventTracker::OnTick() {
  const float now = engine::Time::time();
  if (now - lastTick_ < 1.f) return;
  OnlineTimeTracker& online = OnlineTimeTracker::Instance();
  const float t = online.GetTotalOnlineTime();
  const float d = online.GetTodayOnlineTime();
  const auto sinceInstall = engine::Time::Now() - install_;
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(sinceInstall).count();
  auto crossed = [](float before, float after, int minutes) { return before < minutes * 60.f && minutes * 60.f <= after; };
  auto fill = [](const char* format, int n) { return engine::FormatComposite(format, engine::Args{std::any(n)}); };
  if (hours >= 0 && hours <= 23) {
    for (int n : {20, 25, 30, 45, 60, 75, 90})
      if (crossed(total0_, t, n)) TrackOnce(fill("1_24h_playing{0}min_act", n));
  } else if (hours > 23 && hours <= 47) {
    for (int n : {30, 60, 90, 120, 150})
      if (crossed(total0_, t, n)) TrackOnce(fill("1_48h_playing{0}min_act", n));
  }
  for (int n : {20, 25, 30, 45, 60, 75, 90})
    if (crossed(today0_, d, n)) TrackDaily(fill("1_playing{0}min_act", n));
  const auto days = std::chrono::duration_cast<std::chrono::hours>(sinceInstall).count() / 24;
  if (days >= 0 && days <= 6) {
    const int k = static_cast<int>(days);
    const int added = static_cast<int>(std::floor(d)) - static_cast<int>(std::floor(today0_));
    if (added > 0) UserDataMgr::AddDailyUsage(DailyUsageKind::PlayTime, k, added);
    if (k >= 2) {
      for (int n : {20, 25, 30, 45, 60, 70, 90}) {
        bool all = true;
        for (int day = k - 2; day <= k; ++day) all = all && UserDataMgr::GetDailyUsage(DailyUsageKind::PlayTime, day) >= n * 60;
        if (all) TrackOnce(fill("1_3d_playing{0}min_act", n));
      }
    }
  }
  total0_ = t;
  today0_ = d;
  lastTick_ = now;
}
