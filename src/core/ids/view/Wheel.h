/*
 * Names view id 81 and exposes it through a parameterless tag type.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Wheel{81};
}  // namespace ViewIds

namespace UIViews {
struct Wheel {
  static constexpr ViewId kId = ViewIds::Wheel;
};
}  // namespace UIViews
