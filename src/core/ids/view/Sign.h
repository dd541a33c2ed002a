/*
 * Ties view id 83 to a tag type; event OnRefreshSign is 57.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Sign{83};
}  // namespace ViewIds

namespace UIViews {
struct Sign {
  static constexpr ViewId kId = ViewIds::Sign;
};
}  // namespace UIViews
