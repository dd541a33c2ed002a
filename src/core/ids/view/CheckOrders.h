/*
 * Ties view id 51 to a tag type readable through its kId.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId CheckOrders{51};
}  // namespace ViewIds

namespace UIViews {
struct CheckOrders {
  static constexpr ViewId kId = ViewIds::CheckOrders;
};
}  // namespace UIViews
