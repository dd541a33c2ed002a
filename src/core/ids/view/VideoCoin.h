/*
 * Names view id 84 and exposes it through a parameterless tag type.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId VideoCoin{84};
}  // namespace ViewIds

namespace UIViews {
struct VideoCoin {
  static constexpr ViewId kId = ViewIds::VideoCoin;
};
}  // namespace UIViews
