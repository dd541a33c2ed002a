/*
 * Names view id 85 and exposes it through a parameterless tag type.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId WeekendGift{85};
}  // namespace ViewIds

namespace UIViews {
struct WeekendGift {
  static constexpr ViewId kId = ViewIds::WeekendGift;
};
}  // namespace UIViews
