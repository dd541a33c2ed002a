/*
 * Ties view id 67 to a tag type; its rank view, 68, is separate.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId SpaceMission{67};
}  // namespace ViewIds

namespace UIViews {
struct SpaceMission {
  static constexpr ViewId kId = ViewIds::SpaceMission;
};
}  // namespace UIViews
