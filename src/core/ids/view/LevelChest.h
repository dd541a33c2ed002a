/*
 * Ties view id 25 to a tag type; OpenBox, 26, is separate.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId LevelChest{25};
}  // namespace ViewIds

namespace UIViews {
struct LevelChest {
  static constexpr ViewId kId = ViewIds::LevelChest;
};
}  // namespace UIViews
