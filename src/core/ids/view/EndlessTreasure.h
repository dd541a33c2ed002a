/*
 * Ties view id 54 to a tag type; EndlessTreasure2 is a separate view, 55.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId EndlessTreasure{54};
}  // namespace ViewIds

namespace UIViews {
struct EndlessTreasure {
  static constexpr ViewId kId = ViewIds::EndlessTreasure;
};
}  // namespace UIViews
