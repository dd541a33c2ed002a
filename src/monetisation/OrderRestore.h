#pragma once
// What a paid product grants where no seller on screen grants it: the order the store reports
// again after a restart, an order whose seller closed before the store answered, and the
// check-orders popup's restore by id (its OrderGrants port; monetisation::Install makes it in the
// game context). One table for every product the price table sells:
//   shop rows (coins, gift packs, the newbie gift)   the catalogue row's goods (+ the newbie flag)
//   PayLife, PayLife2, PayLife3                      the life pack (ShopCatalog::LifePackContents)
//   LevelGift1-6                                     the tier's awards, the tier marked claimed
//   EndlessTreasure1-5                               the chain's offer, once (its manager)
//   SeasonPass                                       the pass, once (its booking)
//   RemoveAds, RemoveAdsAward                        GrantRemoveAds (the purchase path books it)
// Products with no seller and no contents in this build (the festival and weekend gifts,
// GiftPackage6's missing row) grant nothing.
#include "src/ui/widgets/OrderGrants.h"

class ShopOrderGrants : public OrderGrants {
 public:
  IapProductId GetProductByStoreId(const std::string& storeId) override;
  float GetPrice(IapProductId product) override;
  std::string GetPriceText(IapProductId product) override;
  void AddProductGrants(IapProductId product, std::vector<PropConfig>& items) override;
  std::vector<PropConfig> GrantProduct(IapProductId product) override;
  void GrantRemoveAds() override;
};
