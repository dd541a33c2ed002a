/*
 * Ties view id 93 to a tag type; no Params type is declared.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ChristmasGift{93};
}  // namespace ViewIds

namespace UIViews {
struct ChristmasGift {
  static constexpr ViewId kId = ViewIds::ChristmasGift;
};
}  // namespace UIViews
