#pragma once
// What restoring a store order grants by product: the shop owns the products. The check-orders
// popup calls this port; the shop installs its implementation (Port<OrderGrants>::Install). Until
// then no store id names a product, so nothing is granted by product.
#include <string>
#include <vector>

#include "platform/IapProduct.h"
#include "src/core/Port.h"
#include "src/player/items/ItemId.h"

class OrderGrants {
 public:
  virtual ~OrderGrants() = default;
  // The product sold under a store id; None when there is none.
  virtual IapProductId GetProductByStoreId(const std::string& storeId) { return IapProductId::None; }
  // The product's price, booked into the total paid.
  virtual float GetPrice(IapProductId product) { return 0.f; }
  // The product's price as the store shows it ("$4.99"); empty when unknown.
  virtual std::string GetPriceText(IapProductId product) { return {}; }
  // Adds what the product gives to `items` and runs its other effects (level gifts, the
  // newbie-gift flag). Offers that their own manager grants (the season pass, the endless
  // treasure's paid offers) are left to GrantProduct.
  virtual void AddProductGrants(IapProductId product, std::vector<PropConfig>& items) {}
  // Grants everything the product holds, where no seller on screen does (an order the store
  // reports again after a restart, an order whose seller closed, an order restored by id): the
  // items of AddProductGrants (reason RestoreOrder), an endless-treasure offer and the season pass
  // once each. Remove ads is granted by GrantRemoveAds. Gives what was granted, in order.
  virtual std::vector<PropConfig> GrantProduct(IapProductId product) { return {}; }
  // Sets the remove-ads state and grants its awards.
  virtual void GrantRemoveAds() {}
};
