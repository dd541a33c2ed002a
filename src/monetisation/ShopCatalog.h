#pragma once
// What the shop sells and what each product grants: twelve fixed rows in display order (newbie
// gift, five gift packs, six coin packs), the remove-ads award, the free-coin settings with the rule
// for the next free claim, and whether the newbie gift is still on offer. Prices are not here: they
// come from CommodityInfoMgr.
#include <optional>
#include <string>
#include <vector>

#include "platform/IapProduct.h"
#include "src/player/items/ItemId.h"

struct ProductConfig {
  std::optional<std::string> nameKey;  // absent on the empty row
  int32_t spare = 0;                   // -1 on gift rows, 0 on coin rows; nothing reads it
  IapProductId product = IapProductId::None;
  int32_t coins = 0;
  int32_t livesSeconds = 0;
  std::string flagKey;                                // empty: no corner flag
  std::optional<std::vector<PropConfig>> props;       // absent on coin rows
  std::optional<std::vector<PropConfig>> timedItems;  // counts are seconds; absent on coin rows
};

class ShopCatalog {
 public:
  ShopCatalog() = delete;

  static const std::vector<ProductConfig>& Products();
  static const std::vector<PropConfig>& RemoveAdsAwards();
  // The first row selling the product, or the empty row.
  static ProductConfig GetProductConfig(IapProductId product);

  // Reads "d_free_coin_count" and "d_free_coin_cd" ("count" parameters) of the miscellaneous
  // strategy; a missing row, parameter or number leaves the setting as it is.
  static void LoadFreeCoinConfig();
  // The two free-coin settings (0 until loaded), kept in the game context: read or replace them.
  static int32_t& FreeCoinDailyCount();
  static int32_t& FreeCoinCooldown();
  // Seconds until free coins may be claimed; 0 or less means now.
  static double GetFreeCoinSeconds();
  // The claim's bookkeeping: one more claim today, the next one after the cooldown.
  static void RecordFreeCoinClaim();

  static bool IsNewbieGiftAvailable();
  // An ActivityStrategy row of that name holds (none when its conditions cannot be read).
  static bool IsActivityNodeOn(const char* rowName);
  // Marks ads removed and grants the remove-ads award list.
  static void GrantRemoveAds();
  // The goods of a row in grant order: coins, infinite lives, the props, the timed items.
  static std::vector<PropConfig> AwardList(const ProductConfig& row);
  // A life pack's goods (PayLife, PayLife2, PayLife3: 500, 800, 1000 coins with 1, 2, 3 hours of
  // infinite lives), infinite lives first; empty for any other product.
  static std::vector<PropConfig> LifePackContents(IapProductId product);
};
