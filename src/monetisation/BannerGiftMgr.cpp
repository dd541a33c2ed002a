/*
 * Keeps two kinds of timed offers whose state lives in the player data. The gift queue is built in
 * a fixed order from catalogue rows, then the saved times are laid over it; popping marks an offer
 * as handed out, releasing clears that mark, and a sale moves its time and saves. The weekend part
 * is driven by Tick, which switches between starting and ending a window through the stored
 * WeekendGiftState and sends OnRefreshWeekEndGift at each change. Reset must run before the queue
 * has anything to pop.
 */
#include "src/monetisation/BannerGiftMgr.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Time.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnRefreshWeekEndGift.h"
#include "src/monetisation/ShopCatalog.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"

namespace {
using K = PlayerDataKey;
using PDS = PlayerDataStore;
}  // namespace

BannerGiftOffer BannerGiftOffer::FromRow(IapProductId product, bool purple, int32_t extraLives) {
  const ProductConfig row = ShopCatalog::GetProductConfig(product);
  BannerGiftOffer o;
  o.flagKey = row.flagKey;
  o.product = row.product;
  o.coins = row.coins;
  o.purple = purple;
  if (row.props) o.awards.insert(o.awards.end(), row.props->begin(), row.props->end());
  if (row.timedItems) o.awards.insert(o.awards.end(), row.timedItems->begin(), row.timedItems->end());
  // The row's own lives win over extraLives: a row with 3600 seconds ignores an extraLives of
  // 7200. When neither is above zero, lives stays empty.
  const int32_t lives = row.livesSeconds > 0 ? row.livesSeconds : extraLives;
  if (lives > 0) o.lives.emplace_back(ItemId::InfinityLife, lives);
  return o;
}

double BannerGiftMgr::NowSeconds() {
  return static_cast<double>(GameUtil::ToTicks(engine::Time::Now())) / static_cast<double>(PlayerDataStore::kTicksPerSecond);
}

void BannerGiftMgr::Reset() {
  // Rebuilding drops the shown marks and puts all times back to 0, which means due at once. Load
  // has to come last because it only writes into offers already queued.
  queue_.clear();
  queue_.push_back(BannerGiftOffer::FromRow(IapProductId::NewbieGift, true));
  queue_.push_back(BannerGiftOffer::FromRow(IapProductId::GiftPackage2, false));
  queue_.push_back(BannerGiftOffer::FromRow(IapProductId::GiftPackage3, false));
  Load();
}

void BannerGiftMgr::Load() {
  const std::string text = PDS::GetString(K::BannerGiftData);
  if (text.empty()) return;
  nlohmann::json j;
  try {
    j = engine::ParseJson(text);
  } catch (const std::exception&) {
    Log::ErrorFormat("解析BannerData出错:{0}", text);
    return;
  }
  // Text that parses but has another shape leaves the times at 0, the same as no saved text.
  auto datas = j.is_object() ? j.find("Datas") : j.end();
  if (!j.is_object() || datas == j.end() || !datas->is_array()) return;
  for (const auto& e : *datas) {
    auto pay = e.is_object() ? e.find("Pay") : e.end();
    auto time = e.is_object() ? e.find("NextPopTime") : e.end();
    // A malformed entry is skipped alone and the others still apply. If a product appears twice,
    // the later entry wins.
    if (!e.is_object() || pay == e.end() || time == e.end() || !pay->is_number_integer() || !time->is_number()) continue;
    for (BannerGiftOffer& o : queue_)
      if (static_cast<int>(o.product) == pay->get<int>()) o.nextShowTime = time->get<double>();
  }
}

void BannerGiftMgr::Save() const {
  nlohmann::json datas = nlohmann::json::array();
  for (const BannerGiftOffer& o : queue_)
    datas.push_back(nlohmann::json{{"Pay", static_cast<int>(o.product)}, {"NextPopTime", o.nextShowTime}});
  PDS::SetString(K::BannerGiftData, nlohmann::json{{"Datas", datas}}.dump());
}

std::optional<BannerGiftOffer> BannerGiftMgr::PopNextGift() {
  const double now = NowSeconds();
  // Queue order is priority, so the newbie gift goes first when it is due. While it is unavailable
  // it is passed over unmarked and can still come up on a later call.
  for (BannerGiftOffer& o : queue_) {
    if (o.shown || now < o.nextShowTime) continue;
    if (o.product == IapProductId::NewbieGift && !ShopCatalog::IsNewbieGiftAvailable()) continue;
    // Marked before the copy is returned, so a second call gives the next offer until ReleaseGift
    // clears the mark.
    o.shown = true;
    return o;
  }
  return std::nullopt;
}

void BannerGiftMgr::ReleaseGift(IapProductId product) {
  for (BannerGiftOffer& o : queue_)
    if (o.product == product) o.shown = false;
}

void BannerGiftMgr::OnGiftBought(IapProductId product) {
  // Only the time moves here; shown stays as it was. A sale at second 1000 gives 1000 + 43200 =
  // 44200, and the offer is due from that second on.
  const double next = NowSeconds() + kRestSeconds;
  for (BannerGiftOffer& o : queue_)
    if (o.product == product) o.nextShowTime = next;
  Save();
}

// ---- weekend gift ----

const WeekendGiftOffer& WeekendGiftOffer::Free() {
  static const WeekendGiftOffer o{IapProductId::WeekendGiftFree, 90,
                                  {{ItemId::Coin, 300}, {ItemId::Prop1, 1}, {ItemId::Prop2, 1}, {ItemId::Prop3, 1}, {ItemId::Prop4, 1}, {ItemId::InfinityLife, 3600}}};
  return o;
}

const WeekendGiftOffer& WeekendGiftOffer::Paid() {
  static const WeekendGiftOffer o{IapProductId::WeekendGift, 90,
                                  {{ItemId::Coin, 500}, {ItemId::Prop1, 2}, {ItemId::Prop2, 2}, {ItemId::Prop3, 2}, {ItemId::Prop4, 2}, {ItemId::InfinityLife, 7200}}};
  return o;
}

void WeekendGiftMgr::Tick() {
  if (PDS::GetInt(K::WeekendGiftState) > 0) CheckEnd();
  else TryStart();
}

const WeekendGiftOffer* WeekendGiftMgr::SelectGift() {
  auto number = [](const char* node, const char* value) {
    return GlobalConfigMgr::Instance().Get(OnlineParamSection::gift, {node, value}).GetFloat();
  };
  // A player who has ever paid is judged for the paid gift only and never falls through to the
  // free one.
  if (PDS::GetFloat(K::TotalPay) > 0.f) {
    // PayTime is turned into fractional days, so 36 hours since the last purchase count as 1.5
    // against the configured minimum.
    const double days = std::chrono::duration<double>(engine::Time::Now() - PDS::GetDateTime(K::PayTime, true)).count() / 86400.0;
    if (days < number("weekend_gift", "time_after_last_buy") || PDS::GetInt(K::WeekendGiftBuyTimes) > 0) return nullptr;
    return &WeekendGiftOffer::Paid();
  }
  if (PDS::GetInt(K::CurLevel) < number("weekend_gift_free", "lv") || PDS::GetInt(K::ActiveDays) < number("weekend_gift_free", "active_days") ||
      PDS::GetInt(K::WeekendGiftFreeBuyTimes) > 0)
    return nullptr;
  return &WeekendGiftOffer::Free();
}

void WeekendGiftMgr::TryStart() {
  if (Port<FestivalOpen>::Get().IsOpen()) return;
  const engine::DateTime now = engine::Time::Now();
  const engine::DateTime friday = UIUtil::WeekdayStart(now, 5, 0, 0, 0);
  if (now < friday) return;
  const WeekendGiftOffer* gift = SelectGift();
  if (!gift) return;
  PDS::SetInt(K::WeekendGiftState, 1);
  // Friday 00:00 plus three days is Monday 00:00, however late in the weekend the window starts.
  PDS::SetDateTime(K::WeekendGiftEndTime, friday + std::chrono::days(3));
  // Comparing addresses works because Paid() returns the same static record on each call.
  PDS::SetInt(K::WeekendGiftType, gift == &WeekendGiftOffer::Paid() ? 1 : 0);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshWeekEndGift);
}

void WeekendGiftMgr::CheckEnd() {
  // An opening festival ends the window early. TryStart also refuses while one is open, so the
  // next Tick does not start it again.
  if (Port<FestivalOpen>::Get().IsOpen() || engine::Time::Now() >= PDS::GetDateTime(K::WeekendGiftEndTime)) {
    PDS::SetInt(K::WeekendGiftState, 0);
    ZEventSystem::DispatchEvent(GameEventIds::OnRefreshWeekEndGift);
  }
}

void WeekendGiftMgr::ShowRemainingTime(engine::RichText* label) const {
  if (!label) return;
  GameUtil::SetCountdownText(label, static_cast<float>(engine::TimeBetween(engine::Time::Now(), PDS::GetDateTime(K::WeekendGiftEndTime)).count()));
}
