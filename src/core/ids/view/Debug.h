/*
 * Ties view id 1 to a tag type, distinct from DebugInfo's 2.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Debug{1};
}  // namespace ViewIds

namespace UIViews {
struct Debug {
  static constexpr ViewId kId = ViewIds::Debug;
};
}  // namespace UIViews
