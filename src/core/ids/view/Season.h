/*
 * Ties view id 42 to a tag type; its refresh event is 33.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Season{42};
}  // namespace ViewIds

namespace UIViews {
struct Season {
  static constexpr ViewId kId = ViewIds::Season;
};
}  // namespace UIViews
