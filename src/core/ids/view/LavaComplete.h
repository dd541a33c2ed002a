/*
 * Ties view id 90 to a tag type; unlike LavaActivity, it declares no mode.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId LavaComplete{90};
}  // namespace ViewIds

namespace UIViews {
struct LavaComplete {
  static constexpr ViewId kId = ViewIds::LavaComplete;
};
}  // namespace UIViews
