/*
 * Ties view id 76 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ShowFly{76};
}  // namespace ViewIds

namespace UIViews {
struct ShowFly {
  static constexpr ViewId kId = ViewIds::ShowFly;
};
}  // namespace UIViews
