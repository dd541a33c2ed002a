/*
 * Ties view id 70 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId NewbieGift{70};
}  // namespace ViewIds

namespace UIViews {
struct NewbieGift {
  static constexpr ViewId kId = ViewIds::NewbieGift;
};
}  // namespace UIViews
