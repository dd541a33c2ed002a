/*
 * Ties view id 2 to a tag type, distinct from Debug's 1.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId DebugInfo{2};
}  // namespace ViewIds

namespace UIViews {
struct DebugInfo {
  static constexpr ViewId kId = ViewIds::DebugInfo;
};
}  // namespace UIViews
