/*
 * Ties view id 87 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId LavaStart{87};
}  // namespace ViewIds

namespace UIViews {
struct LavaStart {
  static constexpr ViewId kId = ViewIds::LavaStart;
};
}  // namespace UIViews
