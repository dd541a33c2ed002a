#pragma once
// The shop's products. Stand-in until monetisation is built: no products.
#include <string>

class CommodityInfoMgr {
 public:
  CommodityInfoMgr() = delete;
  // The store product ids joined by ",".
  static std::string GetProductIdList() { return {}; }
};
