#pragma once
// What restoring a store order grants beyond items and levels: the shop owns the products, the
// main screen the timed privileges. The check-orders popup calls this port; the owners install
// their implementation (Port<OrderGrants>::Install). Until then nothing is granted by product.
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "src/core/Port.h"
#include "src/player/items/ItemId.h"

class OrderGrants {
 public:
  virtual ~OrderGrants() = default;
  // The product (an IapProductId value) sold under a store id; -1 when none.
  virtual int GetProductByStoreId(const std::string& storeId) { return -1; }
  // The product's price, booked into the total paid.
  virtual float GetPrice(int product) { return 0.f; }
  // Adds what the product gives to `items` and runs its other effects (remove-ads, season pass,
  // level gifts, endless treasure stage, newbie gift flag).
  virtual void AddProductGrants(int product, std::vector<PropConfig>& items) {}
  // Sets the remove-ads state and grants its awards.
  virtual void GrantRemoveAds() {}
  // Runs the life and gold-portrait privileges until `end`.
  virtual void SetPrivilegesEnd(const engine::DateTime& end) {}
};
