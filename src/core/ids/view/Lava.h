/*
 * Ties view id 86 to a tag type; LavaActivity is separate, with 88.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Lava{86};
}  // namespace ViewIds

namespace UIViews {
struct Lava {
  static constexpr ViewId kId = ViewIds::Lava;
};
}  // namespace UIViews
