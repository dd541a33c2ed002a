/*
 * Pairs view id 5 with a tag type, letting code name the view by type.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId AdjustEntity{5};
}  // namespace ViewIds

namespace UIViews {
struct AdjustEntity {
  static constexpr ViewId kId = ViewIds::AdjustEntity;
};
}  // namespace UIViews
