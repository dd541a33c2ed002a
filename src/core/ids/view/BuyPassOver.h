/*
 * Ties view id 97 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId BuyPassOver{97};
}  // namespace ViewIds

namespace UIViews {
struct BuyPassOver {
  static constexpr ViewId kId = ViewIds::BuyPassOver;
};
}  // namespace UIViews
