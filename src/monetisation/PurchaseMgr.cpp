/*
 * Starts store purchases, books their results and has the goods granted. BuyProduct keeps a record
 * that a later answer takes out again through TakePending; Book then updates the pay statistics
 * and announces the sale. During that announcement announcing_ points to the sale being delivered,
 * and a seller claims it through TakeSale. OnPayOver uses Book's answer to decide whether
 * GrantContents has to step in.
 */
#include "src/monetisation/PurchaseMgr.h"

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Strings.h"
#include "engine/core/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/NativeBridge.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnRefreshNewbieGiftShowState.h"
#include "src/monetisation/CommodityInfoMgr.h"
#include "src/monetisation/OrderRestore.h"
#include "src/monetisation/ShopCatalog.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/items/UserDataMgr.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

int64_t UnixSeconds(engine::DateTime t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// Whole days between the two dates (times of day dropped).
int DaysBetween(engine::DateTime from, engine::DateTime to) {
  using std::chrono::days;
  // Both times are floored to midnight before subtracting, so 23:50 to 00:10 the next day counts
  // as 1 day, and 00:10 to 23:50 on one day as 0.
  return static_cast<int>((std::chrono::floor<days>(to) - std::chrono::floor<days>(from)).count());
}

template <class T>
void SetTa(const char* name, T value) {
  SDKInterface::SetTa([&](TaProperties& p) { p.Add(name, value); });
}

LevelKind CurrentKind() { return Port<PlayingLevelKind>::Get().Kind(); }

// Reads the stored list, oldest id first. The text ends in a line break, so splitting it can give
// an empty last piece, which is dropped.
std::vector<std::string> BookedOrders() {
  std::vector<std::string> out;
  const std::string text = PDS::Store().GetString(PurchaseMgr::kBookedOrdersKey);
  for (std::string_view id : engine::strings::Split(text, '\n'))
    if (!id.empty()) out.emplace_back(id);
  return out;
}

void RememberOrder(const std::string& orderId) {
  std::vector<std::string> ids = BookedOrders();
  ids.push_back(orderId);
  // Drops from the front, where the oldest ids are: with 200 kept, a new one makes 201 and the
  // first is erased. An id that has dropped out is no longer recognised by WasOrderBooked.
  if (ids.size() > PurchaseMgr::kBookedOrdersKept) ids.erase(ids.begin(), ids.end() - PurchaseMgr::kBookedOrdersKept);
  std::string text;
  for (const auto& id : ids) text += id + "\n";
  PDS::Store().SetString(PurchaseMgr::kBookedOrdersKey, text);
}

}  // namespace

std::string PurchaseMgr::BuildPayload(PaySource source) {
  return fmt::format("{},{},{},{},{}", PDS::GetInt(K::CurLevel), PDS::GetInt(K::PayCount), UserDataMgr::GetItemCount(ItemId::Coin),
                     PaySourceName(source), UserDataMgr::GetLevelFailTimes(LevelKind::Normal));
}

void PurchaseMgr::BuyProduct(const PurchaseRecord& purchase) {
  // The record is stored before the store is asked, so an answer finds it however soon it comes.
  pending_.emplace(nextPurchase_++, purchase);
  // The map is sorted by purchase number, so begin() is the oldest record; the 33rd waiting
  // purchase pushes it out.
  if (pending_.size() > kPendingKept) pending_.erase(pending_.begin());
  const std::string payload = BuildPayload(purchase.source);
  NativeBridge::BuyCoins(CommodityInfoMgr::Instance().GetStoreProductId(purchase.product), payload);
}

// The pointer leads into pending_ and is valid only until that record is taken or pushed out.
const PurchaseRecord* PurchaseMgr::Pending(IapProductId product) const {
  for (const auto& [number, record] : pending_)
    if (record.product == product) return &record;
  return nullptr;
}

PurchaseRecord PurchaseMgr::TakePending(IapProductId product) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it)
    if (it->second.product == product) {
      // Copied before the erase, which destroys the map's element.
      PurchaseRecord record = it->second;
      pending_.erase(it);
      return record;
    }
  return PurchaseRecord{product};
}

// Must be called while the event is being delivered, because Book reads the taken mark as soon as
// Send returns.
bool PurchaseMgr::TakeSale(int seller) {
  if (!GameContext::HasCurrent()) return true;
  PurchaseMgr& self = GameContext::Current().Get<PurchaseMgr>();
  Announcement* a = self.announcing_;
  if (!a) return true;
  // Seller 0 is refused even when the announcement's seller is 0 too, so a sale without a seller
  // is left to GrantContents.
  if (a->taken || seller == 0 || seller != a->seller) return false;
  a->taken = true;
  return true;
}

void PurchaseMgr::OnStorePrices(const std::string& text) { CommodityInfoMgr::Instance().ApplyStorePrices(text); }

bool PurchaseMgr::WasOrderBooked(const std::string& orderId) {
  for (const auto& id : BookedOrders())
    if (id == orderId) return true;
  return false;
}

// Runs in a fixed order: check the answer, book and grant inside the transaction, commit, then
// acknowledge. Acknowledging earlier could tell the store that an order is finished whose goods
// were never stored.
void PurchaseMgr::OnPayOver(const PayResult& result) {
  const IapProductId product = CommodityInfoMgr::Instance().GetProductByStoreId(result.ProductId);
  if (product == IapProductId::None) throw std::runtime_error("no product has the store id \"" + result.ProductId + "\"");
  // The id the store gives lines in the characters of the kept list (one id a line).
  const std::string& orderId = result.OrderId;
  // A line break inside an id would split it into two entries of the kept list, and the whole id
  // would never be found again.
  if (orderId.find_first_of("\r\n") != std::string::npos) throw std::runtime_error("the order id is malformed");
  // An order without an id skips the duplicate check, is not remembered and is not acknowledged.
  if (!orderId.empty() && WasOrderBooked(orderId)) {
    Log::WarningFormat("AdListener.OnPayOver, order {0} was booked already", orderId);
    // Acknowledged again, since the process may have stopped between the earlier commit and its
    // acknowledgement.
    NativeBridge::AcknowledgeOrder(orderId);
    return;
  }
  {
    engine::KeyValueStore::Transaction booking(PDS::Store());
    if (!orderId.empty()) RememberOrder(orderId);
    Fault("booked");
    // The record is taken by product, and a false answer from Book means that no seller claimed
    // the sale.
    if (!Book(TakePending(product))) GrantContents(product);
    Fault("granted");
    // Throwing here skips the acknowledgement below, so an order that could not be stored is not
    // reported to the store as done.
    if (!booking.Commit()) throw std::runtime_error("the booking of order " + orderId + " could not be stored");
  }
  Fault("committed");
  if (!orderId.empty()) NativeBridge::AcknowledgeOrder(orderId);
}

void PurchaseMgr::GrantContents(IapProductId product) {
  ShopOrderGrants grants;
  // The booking itself grants the remove-ads award; a restored remove-ads is granted here.
  if (product == IapProductId::RemoveAds) grants.GrantRemoveAds();
  std::string granted;
  // GrantProduct does the granting; the loop only turns the returned goods into log text, each as
  // type number, "x" and count.
  for (const PropConfig& p : grants.GrantProduct(product)) granted += fmt::format(" {}x{}", static_cast<int>(p.Type), p.Count);
  Log::InfoFormat("PurchaseMgr: an order of {0} that no seller took is granted:{1}", std::string(IapProductIdName(product)),
                  granted.empty() ? std::string(" nothing more") : granted);
}

void PurchaseMgr::OnFacebookLogin(int result) { GameEvents::Send(GameEvents::OnFbLogin{result}); }

// Book's answer is not used, so goods come only from handlers of the announcement and
// GrantContents is not called.
void PurchaseMgr::OnPurchaseSucceeded(IapProductId product) { Book(TakePending(product)); }

// Several old values are read before they are overwritten, so the order of the steps matters. The
// statistics and the product's side effects come before the announcement, and handlers therefore
// see the updated totals.
bool PurchaseMgr::Book(const PurchaseRecord& purchase) {
  const IapProductId p = purchase.product;
  CommodityInfoMgr& table = CommodityInfoMgr::Instance();
  const std::string id = table.GetStoreProductId(p);
  const float price = table.GetPrice(p);
  const engine::DateTime now = engine::Time::Now();
  const int64_t t = UnixSeconds(now);
  // The total before this purchase. It stays at its old value after TotalPay is raised, and zero
  // marks the first payment both here and in "is_first_pay".
  const float total0 = PDS::GetFloat(K::TotalPay);
  const PaySource source = purchase.source;

  // 1-2. first and last pay time
  if (total0 == 0.f) {
    SDKInterface::SetTAOnce([&](TaProperties& props) { props.Add("first_pay_time", t); });
    const int recencyFirst = DaysBetween(PDS::GetDateTime(K::AppInstallTime, true), now);
    SDKInterface::SetTAOnce([&](TaProperties& props) { props.Add("u_rfm_recency_first", recencyFirst); });
  }
  SetTa("last_pay_time", t);

  // 3-5. counts
  const int n = PDS::GetInt(K::PayCount) + 1;
  PDS::SetInt(K::PayCount, n);
  PDS::SetInt(K::PayCountDaily, PDS::GetInt(K::PayCountDaily) + 1);
  auto& ints = UserSegmentCounters::IntCounter();
  // Added before the sums are taken, so that they include this purchase.
  ints.AddToday("u_rfm_frequency", 1);
  SetTa("u_lv_time_iap_d1", ints.Sum("u_rfm_frequency", 1));
  SetTa("u_lv_time_iap_d3", ints.Sum("u_rfm_frequency", 3));
  SetTa("u_rfm_frequency", ints.Sum("u_rfm_frequency", -1));
  SetTa("u_iap_times", n);

  // 6. recency
  const engine::DateTime last = PDS::HasKey(K::PayTime) ? PDS::GetDateTime(K::PayTime) : PDS::GetDateTime(K::AppInstallTime, true);
  // Has to be computed before PayTime is overwritten below, or the result would be 0 for every
  // purchase. A first purchase is measured from the install time.
  const int r = DaysBetween(last, now);
  SetTa("u_rfm_recency", r);
  PDS::SetDateTime(K::PayTime, now);

  // 7-8. conversion events and the order event
  ConversionEventTracker::TrackPurchase(p, source);
  SDKInterface::TrackTA("order_finish", [&](TaProperties& props) {
    props.Add("enter", PaySourceName(source));
    props.Add("order_id", id);
    props.Add("pay_amount", price);
    props.Add("pay_reason", id);
    // The number of purchases before this one: the first sends 0, while "u_iap_times" sends 1.
    props.Add("pay_count", n - 1);
    props.Add("activity_id", "");
    props.Add("is_first_pay", total0 == 0.f);
    props.Add("level_id", PDS::GetInt(K::CurLevel));
    props.Add("activity_day", PDS::GetInt(K::ActiveDays));
    props.Add("playgame_count", PDS::GetInt(K::OpenTimes));
    props.Add("is_true_pay", true);
    props.Add("lastpay_daycout", r);
    props.Add("combo_success_count", UserDataMgr::GetGlobalLevelWinTimes(CurrentKind()));
    props.Add("fail_count", UserDataMgr::GetGlobalLevelFailTimes(CurrentKind()));
  });

  // 9-14. amounts
  PDS::SetFloat(K::TotalPay, total0 + price);
  if (price > PDS::GetFloat(K::MaxPay)) {
    PDS::SetFloat(K::MaxPay, price);
    SetTa("u_iap_max", price);
  }
  auto& floats = UserSegmentCounters::FloatCounter();
  // The maximum is read before and after adding the price, and sent only if it moved. With 4.99 as
  // the maximum, a purchase of 1.99 leaves both readings at 4.99 and nothing is sent.
  const float m0 = floats.Max("u_rfm_max", -1);
  floats.AddToday("u_rfm_max", price);
  const float m1 = floats.Max("u_rfm_max", -1);
  if (std::fabs(m0 - m1) >= 1e-6f) SetTa("u_rfm_max", m1);
  floats.AddToday("u_rfm_monetary", price);
  SetTa("u_rfm_monetary", floats.Sum("u_rfm_monetary", -1));
  SetTa("u_lv_time_iap_ltv_d1", floats.Sum("u_rfm_monetary", 1));
  SetTa("u_lv_time_iap_ltv_d3", floats.Sum("u_rfm_monetary", 3));
  // The current level becomes the level of the last purchase, which is why the gap sent next is 0.
  PDS::SetInt(K::PayLevel, PDS::GetInt(K::CurLevel));
  SetTa("c_iap_gap_lv", 0);
  SetTa("u_iap_amount", PDS::GetFloat(K::TotalPay));
  SetTa("u_ltv", PDS::GetFloat(K::TotalAdAmount) + PDS::GetFloat(K::TotalPay));

  // 15. the product's own side effects
  if (p == IapProductId::PayLife || p == IapProductId::PayLife2) {
    PDS::SetDateTime(K::PayLifeTime, now);
  } else if (p == IapProductId::RemoveAdsAward) {
    // Granted here whether or not a seller takes the sale, so GrantContents must not grant this
    // product's award again.
    ShopCatalog::GrantRemoveAds();
    SetTa("u_ad_state", 1);
  } else if (p == IapProductId::NewbieGift) {
    PDS::SetBool(K::HasBuyNewbieGift, true);
    ZEventSystem::DispatchEvent(GameEventIds::OnRefreshNewbieGiftShowState);
  }

  // 16. an ad-free player sees no banner from now on
  if (SDKInterface::IsAdFree()) {
    // Checked after the side effects, because this very purchase may have made the player ad-free.
    SDKInterface::HideBanner();
    SDKInterface::UpdateBannerLayout();
  }

  // 17. the seller grants. The product travels as its number, which every reader's ArgAt takes
  // (int or IapProductId).
  Announcement announcement{purchase.seller};
  // Keeps the outer announcement, so that a handler which books another purchase does not lose the
  // one being delivered.
  Announcement* outer = std::exchange(announcing_, &announcement);
  try {
    GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(p), purchase.seller});
  } catch (...) {
    // The announcement lives on this call's stack, so the pointer has to be put back on an
    // exception too, or it would dangle.
    announcing_ = outer;
    throw;
  }
  announcing_ = outer;
  return announcement.taken;
}

void InstallPurchases(GameContext& game) { SDKInterface::SetPurchaseService(&game.Get<PurchaseMgr>()); }
