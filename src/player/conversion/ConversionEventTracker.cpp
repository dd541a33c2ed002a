/*
 * Sends attribution events with their tokens and decides when each is due. Purchases fan out into
 * several events by product, pay source and current stock. Play-time milestones come from
 * comparing OnlineTimeTracker's counters with the values remembered at the previous check, so Init
 * must set those baselines before the first tick. UserDataMgr holds the sent records that stop
 * once-only and daily names from repeating.
 */
#include "src/player/conversion/ConversionEventTracker.h"

#include "platform/SDKInterface.h"
#include <chrono>
#include <cmath>

#include "engine/core/Format.h"
#include "src/core/Log.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/OnlineTimeTracker.h"
#include "src/player/items/UserDataMgr.h"

// The table's transparent comparator lets find take the string_view directly. A missing name is
// not fatal: the caller goes on with an empty token.
std::string ConversionEventTracker::TokenOf(std::string_view eventName) {
  const TokenTable& table = tokens();
  auto it = table.find(eventName);
  if (it != table.end()) return it->second;
  Log::ErrorFormat("AdjustTable.GetAdjustId failed, invalid name {0}", std::string(eventName));
  return std::string();
}

void ConversionEventTracker::TrackOnce(std::string_view eventName) {
  if (UserDataMgr::IsOnceEventSent(eventName)) return;
  const std::string token = TokenOf(eventName);
  Log::InfoFormat("打点单次, key:{0} id:{1}", std::string(eventName), token);
  SDKInterface::SendConversionEvent(std::string(eventName), token);
  // The name is recorded after the send call and whatever its token was, so a name without a token
  // is also not tried again.
  UserDataMgr::MarkOnceEventSent(eventName);
}

// Works like TrackOnce but against the daily record, which TimeResetScheduler::DailyCounters
// clears when the local day changes.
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
  Log::InfoFormat("打点等级, key:{0} id:{1} level {2}", std::string(eventName), token, level);
  SDKInterface::SendConversionLevelEvent(std::string(eventName), token, level);
}

void ConversionEventTracker::TrackValue(std::string_view eventName, float value) {
  const std::string token = TokenOf(eventName);
  Log::InfoFormat("打点价值，key:{0} id:{1} price:{2}", std::string(eventName), token, value);
  SDKInterface::SendConversionValueEvent(std::string(eventName), token, value);
}

// One purchase sends up to one price-point event, up to one pay-source event, then one coin
// bucket, one prop bucket and the totals. The stock is read here, so the call has to come before
// the goods are granted or the buckets shift.
void ConversionEventTracker::TrackPurchase(IapProductId product, PaySource source) {
  using P = IapProductId;
  const int v = static_cast<int>(product);
  // Inclusive range test on the ids' numbers. The lookups below subtract the first id of a range
  // to get an array index, so the ids of a range must stay consecutive and in the order of their
  // names: BuyCoin3 gives index 2, the 9.99 event.
  auto in = [v](P first, P last) { return v >= static_cast<int>(first) && v <= static_cast<int>(last); };
  static constexpr const char* kCoins[] = {"2_coins_iap_pay_1.99", "2_coins_iap_pay_4.99", "2_coins_iap_pay_9.99",
                                           "2_coins_iap_pay_19.99", "2_coins_iap_pay_39.99", "2_coins_iap_pay_69.99"};
  static constexpr const char* kPacks[] = {"2_pack_iap_pay_6.99", "2_pack_iap_pay_12.99", "2_pack_iap_pay_24.99",
                                           "2_pack_iap_pay_49.99", "2_pack_iap_pay_99.99"};
  static constexpr const char* kEndless[] = {"2_endless_treasure1_iap_pay_2.99", "2_endless_treasure2_iap_pay_4.99",
                                             "2_endless_treasure3_iap_pay_7.99", "2_endless_treasure4_iap_pay_14.99",
                                             "2_endless_treasure5_iap_pay_29.99"};
  static constexpr const char* kPickOne[] = {"2_pickone_iap_pay_1.99", "2_pickone_iap_pay_3.99", "2_pickone_iap_pay_5.99"};
  if (in(P::BuyCoin1, P::BuyCoin6)) TrackRepeat(kCoins[v - static_cast<int>(P::BuyCoin1)]);
  else if (in(P::GiftPackage1, P::GiftPackage5)) TrackRepeat(kPacks[v - static_cast<int>(P::GiftPackage1)]);
  else if (product == P::NewbieGift) TrackRepeat("2_beginner_pack_iap_pay_2.99");
  else if (product == P::RemoveAds) TrackOnce("1_removeads_iap_pay_7.99");
  else if (product == P::RemoveAdsAward) TrackOnce("1_removeads_1500_iap_pay_9.99");
  else if (in(P::EndlessTreasure1, P::EndlessTreasure5)) TrackRepeat(kEndless[v - static_cast<int>(P::EndlessTreasure1)]);
  else if (product == P::PayLife) TrackOnce("2_life_iap_pay_2.99");
  else if (product == P::PayLife2) TrackRepeat("2_life_iap_pay_5.99");
  else if (product == P::PayLife3) TrackRepeat("2_life_iap_pay_9.99");
  else if (product == P::SeasonPass) TrackRepeat("2_matchpass_iap_pay_4.99");
  else if (in(P::FestvalGift1, P::FestvalGift3)) TrackRepeat(kPickOne[v - static_cast<int>(P::FestvalGift1)]);

  // Independent of the product chain above, so a coin pack bought from Main sends both its price
  // event and the add-coins event. Sources not listed add nothing.
  switch (source) {
    case PaySource::AddLife: TrackRepeat("2_addlife_pay_act"); break;
    case PaySource::Main:
      if (in(P::GiftPackage1, P::GiftPackage6)) TrackRepeat("2_pack_pay_act");
      else if (in(P::BuyCoin1, P::BuyCoin6)) TrackRepeat("2_addcoins_pay_act");
      break;
    case PaySource::PreProp: TrackRepeat("2_staritem_pay_act"); break;
    case PaySource::GameProp: TrackRepeat("2_gameingitem_pay_act"); break;
    case PaySource::ReviveShuffle:
    case PaySource::RevieveTime: TrackRepeat("2_revive_pay_act"); break;
    default: break;
  }

  // The first limit that holds picks the bucket: 2500 coins fail 999 and 1999, pass 2999 and give
  // the 2000to2999 name.
  const int c = UserDataMgr::GetItemCount(ItemId::Coin);
  TrackRepeat(c <= 999    ? "2_coins_less1000_pay_act"
              : c <= 1999 ? "2_coins_1000to1999_pay_act"
              : c <= 2999 ? "2_coins_2000to2999_pay_act"
              : c <= 3999 ? "2_coins_3000to3999_pay_act"
              : c <= 4999 ? "2_coins_4000to5000_pay_act"
                          : "2_coins_more5000_pay_act");
  // The four props count together: 3, 0, 2 and 1 make 6, which lands in the 6to10 bucket.
  const int i = UserDataMgr::GetItemCount(ItemId::Prop1) + UserDataMgr::GetItemCount(ItemId::Prop2) +
                UserDataMgr::GetItemCount(ItemId::Prop3) + UserDataMgr::GetItemCount(ItemId::Prop4);
  TrackRepeat(i <= 0    ? "2_item_0_pay_act"
              : i <= 5  ? "2_item_1to5_pay_act"
              : i <= 10 ? "2_item_6to10_pay_act"
              : i <= 20 ? "2_item_11to20_pay_act"
                        : "2_item_more20_pay_act");
  // The first purchase sends both names; later ones send only the repeating one.
  TrackOnce("1_all_iap_pay");
  TrackRepeat("2_all_iap_pay");
}

void ConversionEventTracker::Init() {
  UpdatableSingleton::Init();
  OnlineTimeTracker& online = OnlineTimeTracker::Instance();
  // The baselines must already hold the saved play time. If OnlineTimeTracker loaded its totals
  // after this, they would start too low and the next check would see old milestones as newly
  // crossed.
  total0_ = online.GetTotalOnlineTime();
  today0_ = online.GetTodayOnlineTime();
  install_ = PlayerDataStore::GetDateTime(PlayerDataKey::AppInstallTime, true);
  lastTick_ = engine::Time::time();
}

void ConversionEventTracker::OnTick() {
  const float now = engine::Time::time();
  // The baselines stay put on skipped ticks, so a limit passed between two checks is still caught
  // by the later one.
  if (now - lastTick_ < 1.f) return;
  OnlineTimeTracker& online = OnlineTimeTracker::Instance();
  const float t = online.GetTotalOnlineTime();
  const float d = online.GetTodayOnlineTime();
  const auto sinceInstall = engine::Time::Now() - install_;
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(sinceInstall).count();
  // The lower end is strict and the upper end inclusive, so a limit fires in exactly one step of a
  // growing counter. For 20 minutes, going from 1199.5 to 1200.5 seconds crosses 1200; the next
  // step starts above it and does not.
  auto crossed = [](float before, float after, int minutes) { return before < minutes * 60.f && minutes * 60.f <= after; };
  auto fill = [](const char* format, int n) { return engine::FormatComposite(format, engine::Args{std::any(n)}); };
  // Whole hours are truncated, so 23 h 59 min still counts as 23 and falls in the first window,
  // while 24 h moves to the second. The total play time is measured, not the time since install.
  if (hours >= 0 && hours <= 23) {
    for (int n : {20, 25, 30, 45, 60, 75, 90})
      if (crossed(total0_, t, n)) TrackOnce(fill("1_24h_playing{0}min_act", n));
  } else if (hours > 23 && hours <= 47) {
    for (int n : {30, 60, 90, 120, 150})
      if (crossed(total0_, t, n)) TrackOnce(fill("1_48h_playing{0}min_act", n));
  }
  // After the daily reset the counter drops below its baseline, which crosses nothing; the next
  // check starts from the lower value, so the same limits can fire again for the new day.
  for (int n : {20, 25, 30, 45, 60, 75, 90})
    if (crossed(today0_, d, n)) TrackDaily(fill("1_playing{0}min_act", n));
  // These are 24-hour periods counted from the install time, not calendar days: 30 hours after
  // install is day 1.
  const auto days = std::chrono::duration_cast<std::chrono::hours>(sinceInstall).count() / 24;
  if (days >= 0 && days <= 6) {
    const int k = static_cast<int>(days);
    // Taking the difference of floors keeps fractions from being lost over many checks: 59.6 to
    // 60.7 adds 1 second, and 60.7 to 61.8 adds 1 more. A drop at the daily reset gives a negative
    // number, which is skipped.
    const int added = static_cast<int>(std::floor(d)) - static_cast<int>(std::floor(today0_));
    if (added > 0) UserDataMgr::AddDailyUsage(DailyUsageKind::PlayTime, k, added);
    // Three days are needed, so the first possible check is on day 2, covering days 0, 1 and 2.
    // Each must reach the limit by itself: for 20 minutes, 1200 seconds on every one of them.
    if (k >= 2) {
      for (int n : {20, 25, 30, 45, 60, 70, 90}) {
        bool all = true;
        for (int day = k - 2; day <= k; ++day) all = all && UserDataMgr::GetDailyUsage(DailyUsageKind::PlayTime, day) >= n * 60;
        if (all) TrackOnce(fill("1_3d_playing{0}min_act", n));
      }
    }
  }
  // The baselines move only after all comparisons, since each of those needs the previous values.
  total0_ = t;
  today0_ = d;
  lastTick_ = now;
}
