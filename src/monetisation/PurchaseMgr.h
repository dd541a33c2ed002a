#pragma once
// Purchases behind the platform facade: starting one through the store with the buyer's payload,
// booking what the store reports as finished (pay totals and counts, user properties,
// "order_finish", the conversion events, the remove-ads, newbie-gift and life-pack side effects),
// and announcing it with OnPaySuccess [product (as int), seller] so that the seller who started it
// grants the goods.
//
//   seller view ──SDKInterface::BuyProduct──▶ PurchaseMgr::BuyProduct: the record kept, the store asked
//   plug-in ──"OnPayOver"──▶ AdSDKListener ──PayResult──▶ PurchaseMgr::OnPayOver: checked, booked,
//                                                        OnPaySuccess [product, the record's seller]
//
// A purchase's record (product, pay source, seller) is kept from its start until it is booked, one
// per purchase started: two purchases of one product (two sellers, or one seller twice) each keep
// their own. The store names the product in its answer, so an answer takes the oldest record of
// its product (the store answers a player's purchases in the order they were made); a record
// whose answer never comes (declined, failed) goes when the next answer of its product takes it
// or when more than kPendingKept wait.
//
// Only the seller that started a purchase grants it: inside the announcement it takes the sale
// (PurchaseMgr::TakeSale) and grants. An order the store reports that no seller took (the seller's
// view closed before the store answered, or no record: an order reported again after a restart)
// is granted here with the product's contents (ShopOrderGrants::GrantProduct). A restore of
// purchases (OnRestoreOver) is booked and announced only.
//
// An order the store reports is booked, granted (by its seller, inside the announcement, or here)
// and remembered as booked in one transaction of the key-value store, then acknowledged to the
// store. A kill before the commit leaves none of it, and the store reports the order again at the
// next start (SDKInterface::QueryUnfinishedOrders); a kill after it leaves the order booked, and
// the report is only acknowledged.
//
// The store's answer is checked before anything is booked: a product id the table does not know
// or a malformed order id throws (the listener logs it) and books nothing; an order id that was
// booked already (the store may report an order again) books nothing. Booked order ids are kept in
// the key-value store ("IapBookedOrders", the last 200).
//
// One per game context (InstallPurchases makes it there).
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/SDKInterface.h"
#include "src/core/GameContext.h"
#include "src/core/Port.h"
#include "src/player/records/LevelKind.h"

// The kind of level being played, for a purchase's analytics (the board installs it; the inert
// default answers a normal level).
class PlayingLevelKind {
 public:
  virtual ~PlayingLevelKind() = default;
  virtual LevelKind Kind() { return LevelKind::Normal; }
};

class PurchaseMgr : public PurchaseService {
 public:
  static constexpr const char* kBookedOrdersKey = "IapBookedOrders";
  static constexpr size_t kBookedOrdersKept = 200;

  void BuyProduct(const PurchaseRecord& purchase) override;
  void OnPayOver(const PayResult& result) override;
  void OnPurchaseSucceeded(IapProductId product) override;
  void OnStorePrices(const std::string& text) override;
  void OnFacebookLogin(int result) override;

  // "{CurLevel},{PayCount},{coins},{source name},{fails of the current normal level}".
  static std::string BuildPayload(PaySource source);
  static bool WasOrderBooked(const std::string& orderId);
  // The oldest record of a purchase of `product` started and not booked yet, or none.
  const PurchaseRecord* Pending(IapProductId product) const;
  // Inside an OnPaySuccess handler, the seller `seller` takes the announced sale to grant it: true
  // once per announcement, for the seller the purchase was started with; false for any other (the
  // announcement's own seller check stays the caller's). Outside an announcement (an event sent by
  // hand) true: nobody else grants it.
  static bool TakeSale(int seller);

  // Called at each step of a reported order ("booked", "granted" inside the transaction,
  // "committed" after it): tests stop the process there.
  std::function<void(const std::string& step)> faultPoint;

 private:
  static constexpr size_t kPendingKept = 32;
  // Books one finished purchase and announces it with its seller; true when a seller took it.
  bool Book(const PurchaseRecord& purchase);
  // The oldest record of the product, taken out of the pending ones; a record without seller when
  // there is none.
  PurchaseRecord TakePending(IapProductId product);
  // Grants what the product holds, for a sale no seller took.
  static void GrantContents(IapProductId product);
  void Fault(const char* step) {
    if (faultPoint) faultPoint(step);
  }
  // Started purchases by their number, oldest first.
  std::map<uint64_t, PurchaseRecord> pending_;
  uint64_t nextPurchase_ = 1;
  // The announcement being delivered: its seller and whether a seller took it.
  struct Announcement {
    int seller = 0;
    bool taken = false;
  };
  Announcement* announcing_ = nullptr;
};

// The purchases (made in the game context) into the facade.
void InstallPurchases(GameContext& game);
