/*
 * Ties view id 12 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Pause{12};
}  // namespace ViewIds

namespace UIViews {
struct Pause {
  static constexpr ViewId kId = ViewIds::Pause;
};
}  // namespace UIViews
