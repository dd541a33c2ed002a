/*
 * Ties view id 55 to its own tag type, unrelated by inheritance to EndlessTreasure.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId EndlessTreasure2{55};
}  // namespace ViewIds

namespace UIViews {
struct EndlessTreasure2 {
  static constexpr ViewId kId = ViewIds::EndlessTreasure2;
};
}  // namespace UIViews
