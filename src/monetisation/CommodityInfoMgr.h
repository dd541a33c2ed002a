#pragma once
// The table of in-app products: for every IapProductId the game sells, the store's product id, the
// packaged price (the revenue that purchases book) and the price text the buttons show. Filled at
// creation from the packaged text "DefaultCommodityInfo"; the store's localised price texts replace
// the shown texts when the store reports them (ApplyStorePrices), the numeric price never changes.
//
// Both texts are lines of '|'-separated fields (CR LF read as LF, lines and fields trimmed, empty
// lines and empty fields dropped):
//   packaged:  BuyCoin1 | goods.coin1 | $ | 1.99
//   store:     goods.coin1 | US$1.99 | 1.99
//
//   CommodityInfoMgr::Instance().GetPriceText(IapProductId::BuyCoin1)   // "$ 1.99", or the store's text
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/IapProduct.h"
#include "src/core/Singleton.h"

struct CommodityInfo {
  std::string storeProductId;
  float price = 0.f;
  std::string defaultPriceLabel;
  std::string defaultPriceAmount;
  std::string storePriceLabel;
  std::string storePriceAmount;
};

class CommodityInfoMgr : public Singleton<CommodityInfoMgr> {
 public:
  float GetPrice(IapProductId product) const;
  std::string GetPriceLabel(IapProductId product) const;
  std::string GetPriceAmount(IapProductId product) const;
  // "$ 1.99" for the label "$", else the label alone.
  std::string GetPriceText(IapProductId product) const;
  std::string GetStoreProductId(IapProductId product) const;
  // The first entry, in table order, with that store id (exact); None when there is none.
  IapProductId GetProductByStoreId(std::string_view storeProductId) const;
  // Every entry's store id in table order, joined with ",".
  std::string GetProductIdList() const;
  void ApplyStorePrices(const std::string& text);

  // Fills the table from a packaged text (creation does it from "DefaultCommodityInfo").
  void LoadDefaultInfo(const std::string& text);
  const std::vector<std::pair<IapProductId, CommodityInfo>>& Entries() const { return entries_; }
  const CommodityInfo* Find(IapProductId product) const;

  // The lines of a table text, each split into its fields.
  static std::vector<std::vector<std::string>> ParseLines(std::string_view text);

 private:
  friend class Singleton<CommodityInfoMgr>;
  CommodityInfoMgr();

  std::vector<std::pair<IapProductId, CommodityInfo>> entries_;
};
