/*
 * Ties view id 80 to a tag type, separate from Graduate 78 and rank 79.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId GraduateFinish{80};
}  // namespace ViewIds

namespace UIViews {
struct GraduateFinish {
  static constexpr ViewId kId = ViewIds::GraduateFinish;
};
}  // namespace UIViews
