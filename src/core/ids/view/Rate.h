/*
 * Ties view id 50 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Rate{50};
}  // namespace ViewIds

namespace UIViews {
struct Rate {
  static constexpr ViewId kId = ViewIds::Rate;
};
}  // namespace UIViews
