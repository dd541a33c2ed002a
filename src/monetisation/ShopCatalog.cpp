/*
 * Holds the shop's fixed product rows and works out what each product contains, when free coins
 * are next due and whether strategy rows switch an offer on. Rows are built once from small
 * helpers, and AwardList flattens one into the list of goods that sellers and order restores
 * grant. The free-coin limits live in the game context and stay 0 until LoadFreeCoinConfig reads
 * them, while claims are kept in the player's data.
 */
#include "src/monetisation/ShopCatalog.h"

#include <chrono>

#include "engine/core/Strings.h"
#include "engine/core/Time.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

std::vector<PropConfig> Props(int each) {
  return {{ItemId::Prop1, each}, {ItemId::Prop2, each}, {ItemId::Prop3, each}, {ItemId::Prop4, each}};
}
// For these items the count is a duration in seconds.
std::vector<PropConfig> Timed(int seconds) {
  return {{ItemId::InfinityPreProp1, seconds}, {ItemId::InfinityPreProp2, seconds}, {ItemId::InfinityPreProp3, seconds}};
}
// The props amount applies to each of the four props and the timed amount to each of the three
// timed items. NewbieGift thus holds 5000 coins, 7200 seconds of endless lives, 2 of each prop and
// 7200 seconds of each timed item.
ProductConfig Gift(const char* name, IapProductId product, int coins, int lives, const char* flag, int props, int timed) {
  return ProductConfig{name, -1, product, coins, lives, flag, Props(props), Timed(timed)};
}
// Props and timed items stay unset, so AwardList gives a coin row a single entry.
ProductConfig Coins(const char* name, IapProductId product, int coins) {
  ProductConfig row;
  row.nameKey = name;
  row.product = product;
  row.coins = coins;
  return row;
}

// The first row of that name whose conditions hold; none (and a log line) when a condition cannot be
// evaluated.
template <class Table>
typename Table::RowPtr Node(Table& table, const char* rowName) {
  try {
    return table.GetNode(rowName);
  } catch (const std::exception& e) {
    Log::ErrorFormat("ShopCatalog: the strategy row {0} could not be read: {1}", std::string(rowName), std::string(e.what()));
    return nullptr;
  }
}

// The setting keeps its value when the row or its "count" is missing or the text is not a number.
void ReadCount(const char* rowName, int32_t& setting) {
  auto row = Node(MiscStrategy::Instance(), rowName);
  if (!row) return;
  const auto& params = row->GetParams();
  auto it = params.find("count");
  if (it == params.end()) return;
  if (auto v = engine::strings::ParseInt32(it->second, engine::strings::Blanks::Trim)) setting = *v;
}

struct FreeCoinSettings {
  int32_t dailyCount = 0;
  int32_t cooldown = 0;
};

// Needs a current game context, and each context has its own settings.
FreeCoinSettings& FreeCoins() { return GameContext::Current().Get<FreeCoinSettings>(); }

}  // namespace

int32_t& ShopCatalog::FreeCoinDailyCount() { return FreeCoins().dailyCount; }
int32_t& ShopCatalog::FreeCoinCooldown() { return FreeCoins().cooldown; }

const std::vector<ProductConfig>& ShopCatalog::Products() {
  using P = IapProductId;
  static const std::vector<ProductConfig> rows = {
      Gift("NewbieGift", P::NewbieGift, 5000, 7200, "ShopFlagLimitedOffer", 2, 7200),
      Gift("Gift1", P::GiftPackage1, 3000, 0, "ShopFlagPopular", 2, 3600),
      Gift("Gift2", P::GiftPackage2, 5000, 0, "", 4, 43200),
      Gift("Gift3", P::GiftPackage3, 10000, 21600, "ShopFlagPopular", 8, 86400),
      Gift("Gift4", P::GiftPackage4, 20000, 43200, "", 16, 259200),
      Gift("Gift5", P::GiftPackage5, 40000, 86400, "", 32, 360000),
      Coins("Coin1", P::BuyCoin1, 1000),
      Coins("Coin2", P::BuyCoin2, 5000),
      Coins("Coin3", P::BuyCoin3, 10000),
      Coins("Coin4", P::BuyCoin4, 25000),
      Coins("Coin5", P::BuyCoin5, 50000),
      Coins("Coin6", P::BuyCoin6, 100000),
  };
  return rows;
}

const std::vector<PropConfig>& ShopCatalog::RemoveAdsAwards() {
  static const std::vector<PropConfig> awards = {{ItemId::Coin, 1500}, {ItemId::Prop3, 5}, {ItemId::InfinityPreProp1, 3600}};
  return awards;
}

// An unknown product gets a default row, not an error.
ProductConfig ShopCatalog::GetProductConfig(IapProductId product) {
  for (const ProductConfig& row : Products())
    if (row.product == product) return row;
  return ProductConfig{};
}

void ShopCatalog::LoadFreeCoinConfig() {
  ReadCount("d_free_coin_count", FreeCoinDailyCount());
  ReadCount("d_free_coin_cd", FreeCoinCooldown());
}

// Seconds until the next free coins; zero or less means the waiting time is over. Once the daily
// count is reached the target is the next midnight, so at 22:00 the answer is 7200, whatever the
// cooldown says.
double ShopCatalog::GetFreeCoinSeconds() {
  const engine::DateTime now = engine::Time::Now();
  engine::DateTime target = PDS::GetDateTime(K::ShopFreeCoinTime, true);
  if (PDS::GetInt(K::ShopFreeCoinCount) >= FreeCoinDailyCount())
    target = std::chrono::floor<std::chrono::days>(now) + std::chrono::days(1);
  return std::chrono::duration<double>(target - now).count();
}

void ShopCatalog::RecordFreeCoinClaim() {
  // Stores the end of the cooldown, not the time of the claim: with 600 seconds, a claim at 12:00
  // stores 12:10, and at 12:04 there are 360 left.
  PDS::SetDateTime(K::ShopFreeCoinTime, engine::Time::Now() + std::chrono::seconds(FreeCoinCooldown()));
  PDS::SetInt(K::ShopFreeCoinCount, PDS::GetInt(K::ShopFreeCoinCount) + 1);
}

bool ShopCatalog::IsNewbieGiftAvailable() { return !PDS::GetBool(K::HasBuyNewbieGift) && IsActivityNodeOn("store_node_novice_gift"); }

// A row that cannot be read counts as switched off, as Node then returns null.
bool ShopCatalog::IsActivityNodeOn(const char* rowName) { return Node(ActivityStrategy::Instance(), rowName) != nullptr; }

// The flag is not checked first, so each call adds the awards again; callers must call it once per
// purchase.
void ShopCatalog::GrantRemoveAds() {
  PDS::SetBool(K::HasRemoveAds, true);
  for (const PropConfig& award : RemoveAdsAwards()) UserDataMgr::AddItem(award.Type, award.Count, ItemChangeReason::RemoveAdsAward);
}

// Amounts of zero are left out: Gift1 has no lives and gives 8 entries, NewbieGift gives 9.
std::vector<PropConfig> ShopCatalog::AwardList(const ProductConfig& row) {
  std::vector<PropConfig> list;
  if (row.coins > 0) list.emplace_back(ItemId::Coin, row.coins);
  if (row.livesSeconds > 0) list.emplace_back(ItemId::InfinityLife, row.livesSeconds);
  if (row.props) list.insert(list.end(), row.props->begin(), row.props->end());
  if (row.timedItems) list.insert(list.end(), row.timedItems->begin(), row.timedItems->end());
  return list;
}

std::vector<PropConfig> ShopCatalog::LifePackContents(IapProductId product) {
  static constexpr int32_t kCoins[] = {500, 800, 1000};
  // Relies on the three life packs having consecutive numbers. PayLife2 gives n = 1, hence 7200
  // seconds of endless lives and 800 coins.
  const int n = static_cast<int>(product) - static_cast<int>(IapProductId::PayLife);
  if (n < 0 || n >= 3) return {};
  return {PropConfig(ItemId::InfinityLife, 3600 * (n + 1)), PropConfig(ItemId::Coin, kCoins[n])};
}
