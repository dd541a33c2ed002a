/*
 * Links view id 46 to a tag type whose parameters describe an item purchase.
 */
#pragma once
#include <cstdint>

#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

// Declaring the enum with its underlying type lets Params hold one by value without its
// enumerators; the full definition must also use int32_t.
enum class ItemId : int32_t;

namespace ViewIds {
inline constexpr ViewId BuyProp{46};
}  // namespace ViewIds

namespace UIViews {
struct BuyProp {
  static constexpr ViewId kId = ViewIds::BuyProp;
  struct Params {
    ItemId item{};  // ItemId::None
    int count = 0;
    int unitPrice = 0;
    VIEW_PARAMS_FIELDS(item, count, unitPrice)
  };
};
}  // namespace UIViews
