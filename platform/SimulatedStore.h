#pragma once
// This build's app store: what the phone's billing does for the plug-in, done locally.
//  - Prices: the store's product list comes from assets/settings/store.json ("prices": store id,
//    the store's formatted price text, the amount), overridden by a store.json in the data folder.
//    InitProductIds answers "OnGetIapJson" with a price line "id|text|amount" for every requested
//    id the list holds.
//  - Purchases: BuyCoins (store id, payload) makes an order, asks the player in the game window
//    (the presenter the layers above install: a confirm dialog with accept and decline) and then
//    calls back as the store does: "OnPayOver" with {"ProductId", "OrderId"} when accepted,
//    "OnPayCancel" when declined, "OnPayError" for an id the store does not sell.
//  - Every order and its outcome are appended to the order log in the data folder (one JSON object
//    a line). An accepted order stays unfinished until the game acknowledges it (it has granted
//    the goods); ReplayUnfinished reports every unfinished order of the log again, as a phone
//    store reports unconsumed purchases at start, so a purchase paid before a kill is granted.
//  - RestorePurchases gives back a restorable product (remove ads) paid in an earlier order of the
//    log, as a phone store restores non-consumable purchases.
//  - Order ids are "SIM.<unix seconds>.<this store's random token>.<n>": unique across restarts
//    and a clock set back.
// Callbacks reach AdSDKListener on the main thread at the start of the next frame, as the native
// side's messages do. Deterministic mode (tests): no dialog; the next scripted outcome decides
// (accepted when none is scripted) and the callback is made inside the call.
//
// The store lives in the platform context (one per context, made on first use).
//
//   auto& store = PlatformContext::Current().Get<SimulatedStore>();
//   store.deterministic = true;
//   store.scriptedOutcomes = {SimulatedStore::Outcome::Decline};
#include <deque>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SimulatedStore {
 public:
  enum class Outcome { Accept, Decline, Fail };
  struct Price {
    std::string storeId, priceText, amount;
  };
  struct Order {
    std::string orderId, storeId, payload, priceText;
  };
  // Asks the player about one order; `decide(true)` buys, `decide(false)` declines. None installed:
  // the order is accepted at once.
  using Presenter = std::function<void(const Order& order, std::function<void(bool accepted)> decide)>;

  // ---- settings (store.json; tests set them) ----
  std::vector<Price> prices;
  // Products a restore gives back (store.json "restorable": the non-consumable remove-ads ids).
  std::vector<std::string> restorableIds;
  std::string orderLogFile = "store/orders.log";
  bool deterministic = false;
  std::deque<Outcome> scriptedOutcomes;
  Presenter presenter;
  // Unix seconds for order ids (empty: the system clock); tests set it.
  std::function<int64_t()> unixSeconds;
  // Called at each step of an order ("requested", "accepted"; after its log line): tests stop the
  // process there.
  std::function<void(const std::string& step)> faultPoint;

  // ---- what the plug-in forwards ----
  void InitProductIds(const std::string& commaJoinedIds);
  void BuyCoins(const std::string& storeId, const std::string& payload);
  // The game has granted the order: it is finished and never reported again.
  void Acknowledge(const std::string& orderId);
  // Reports "OnPayOver" again for every accepted order not acknowledged, oldest first.
  void ReplayUnfinished();
  // Reports "OnRestoreOver" once when the order log holds a paid order of a restorable product.
  void RestorePurchases();
  // The accepted orders not acknowledged, oldest first.
  std::vector<Order> UnfinishedOrders() const;

  const Price* FindPrice(const std::string& storeId) const;
  // The orders waiting for the player's answer.
  int PendingOrders() const { return pending_; }
  // The order log's lines, oldest first (unreadable lines left out).
  std::vector<std::string> ReadOrderLog() const;
  std::string OrderLogPath() const;

  // Reads store.json (packaged, then the data folder's); a bad file or member is logged and the
  // defaults stay. The first order or price query reads it when nothing did before.
  void ApplySettings();

 private:
  void Finish(const Order& order, Outcome outcome);
  void Deliver(const std::string& method, const std::string& argument);
  void AppendLog(const Order& order, const std::string& outcome) const;
  std::string NewOrderId();
  int nextOrder_ = 1;
  std::string token_;
  int pending_ = 0;
  bool settingsRead_ = false;
};
