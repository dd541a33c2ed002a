/*
 * Ties view id 3 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Main{3};
}  // namespace ViewIds

namespace UIViews {
struct Main {
  static constexpr ViewId kId = ViewIds::Main;
};
}  // namespace UIViews
