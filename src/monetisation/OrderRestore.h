#pragma once
// The shop's part in restoring an order by its store id (the check-orders popup's OrderGrants port;
// monetisation::Install makes it in the game context).
#include "src/ui/widgets/OrderGrants.h"

class ShopOrderGrants : public OrderGrants {
 public:
  IapProductId GetProductByStoreId(const std::string& storeId) override;
  float GetPrice(IapProductId product) override;
  std::string GetPriceText(IapProductId product) override;
  void AddProductGrants(IapProductId product, std::vector<PropConfig>& items) override;
  void GrantRemoveAds() override;
};
