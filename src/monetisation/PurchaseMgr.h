#pragma once
// Purchases behind the platform facade: starting one through the store with the buyer's payload,
// booking what the store reports as finished (pay totals and counts, user properties,
// "order_finish", the conversion events, the remove-ads, newbie-gift and life-pack side effects),
// and announcing it with OnPaySuccess [product (as int), seller] so that the seller who started it
// grants the goods.
//
// The store's answer is checked before anything is booked: a message that is no JSON object, or a
// product id the table does not know, is one error line and books nothing; an order id that was
// booked already (the store may report an order again) books nothing. Booked order ids are kept in
// the key-value store ("IapBookedOrders", the last 200).
#include <map>
#include <string>

#include "platform/SDKInterface.h"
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

  void BuyProduct(IapProductId product, PaySource source, int seller) override;
  void OnPurchaseSucceeded(IapProductId product) override;
  void OnStorePrices(const std::string& text) override;

  // "{CurLevel},{PayCount},{coins},{source name},{fails of the current normal level}".
  static std::string BuildPayload(PaySource source);
  // The plug-in's callbacks.
  static void OnPayOver(const std::string& message);
  static void OnRestoreOver(const std::string& message);
  static bool WasOrderBooked(const std::string& orderId);

  // The seller of the last purchase started of each product, until it is booked.
  static inline std::map<IapProductId, int> pendingSellers;
  // While OnPaySuccess is dispatched: the seller of the purchase it announces (0 otherwise).
  static inline int announcedSeller = 0;

  static void ResetForTests();
};

// The purchases into the facade and the plug-in listener's purchase and social callbacks.
void InstallPurchases();
