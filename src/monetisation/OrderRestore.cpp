/*
 * Turns a product into goods when no seller grants it. Price and id queries pass straight to the
 * price table, while AddProductGrants works out the contents and GrantProduct puts them into the
 * player's inventory.
 */
#include "src/monetisation/OrderRestore.h"

#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnRefreshNewbieGiftShowState.h"
#include "src/levels/GameConst.h"
#include "src/monetisation/CommodityInfoMgr.h"
#include "src/monetisation/ShopCatalog.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/events/SeasonPassBooking.h"
#include "src/player/items/ItemChangeReason.h"
#include "src/player/items/UserDataMgr.h"

IapProductId ShopOrderGrants::GetProductByStoreId(const std::string& storeId) {
  return CommodityInfoMgr::Instance().GetProductByStoreId(storeId);
}

float ShopOrderGrants::GetPrice(IapProductId product) { return CommodityInfoMgr::Instance().GetPrice(product); }
std::string ShopOrderGrants::GetPriceText(IapProductId product) { return CommodityInfoMgr::Instance().GetPriceText(product); }

// Appends to the caller's list without clearing it. The goods are not added to the inventory here,
// but the newbie flag and the claimed level gifts are already written, so this is more than a
// query.
void ShopOrderGrants::AddProductGrants(IapProductId product, std::vector<PropConfig>& items) {
  using P = IapProductId;
  const auto value = static_cast<int32_t>(product);
  // The range test relies on the enumeration's order; the newbie gift is tested separately.
  const bool shopRow = (value >= static_cast<int32_t>(P::BuyCoin1) && value <= static_cast<int32_t>(P::GiftPackage6)) ||
                       product == P::NewbieGift;
  if (shopRow) {
    if (product == P::NewbieGift) {
      PlayerDataStore::SetBool(PlayerDataKey::HasBuyNewbieGift, true);
      ZEventSystem::DispatchEvent(GameEventIds::OnRefreshNewbieGiftShowState);
    }
    for (const PropConfig& p : ShopCatalog::AwardList(ShopCatalog::GetProductConfig(product))) items.push_back(p);
    return;
  }
  // An empty answer means the product is no life pack, and the search goes on.
  if (std::vector<PropConfig> pack = ShopCatalog::LifePackContents(product); !pack.empty()) {
    items.insert(items.end(), pack.begin(), pack.end());
    return;
  }
  if (value >= static_cast<int32_t>(P::LevelGift1) && value <= static_cast<int32_t>(P::LevelGift6)) {
    const std::string_view name = IapProductIdName(product);
    // Tiers are matched by the product's name as text, and each one that matches adds its awards.
    for (const levels::LevelGiftData& tier : levels::GameConst::LevelGifts())
      if (tier.Pay == name) {
        for (const levels::PropConfig& p : tier.Awards) items.emplace_back(p.Type, p.Count);
        UserDataMgr::MarkLevelGiftClaimed(tier.Lv);
      }
  }
}

std::vector<PropConfig> ShopOrderGrants::GrantProduct(IapProductId product) {
  std::vector<PropConfig> granted;
  AddProductGrants(product, granted);
  for (const PropConfig& p : granted) UserDataMgr::AddItem(p.Type, p.Count, ItemChangeReason::RestoreOrder);
  // The offer is appended after the AddItem loop, so its goods are reported to the caller but not
  // added by this method.
  if (product >= IapProductId::EndlessTreasure1 && product <= IapProductId::EndlessTreasure5) {
    const std::vector<PropConfig> offer = Port<EndlessTreasureMgrPort>::Get().RestorePaidOffer(product);
    granted.insert(granted.end(), offer.begin(), offer.end());
  }
  // BookPass runs only for the season pass, because the product test comes first.
  if (product == IapProductId::SeasonPass && !Port<SeasonPassBookingPort>::Get().BookPass())
    Log::Info("ShopOrderGrants: the season pass was booked already");
  return granted;
}

void ShopOrderGrants::GrantRemoveAds() { ShopCatalog::GrantRemoveAds(); }
