/*
 * Ties view id 24 to a tag type; LevelChest, 25, is separate.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId StarChest{24};
}  // namespace ViewIds

namespace UIViews {
struct StarChest {
  static constexpr ViewId kId = ViewIds::StarChest;
};
}  // namespace UIViews
