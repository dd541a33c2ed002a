/*
 * Ties view id 14 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId NoMove{14};
}  // namespace ViewIds

namespace UIViews {
struct NoMove {
  static constexpr ViewId kId = ViewIds::NoMove;
};
}  // namespace UIViews
