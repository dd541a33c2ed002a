/*
 * Ties view id 79 to a tag type, separate from Graduate 78 and finish 80.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId GraduateRank{79};
}  // namespace ViewIds

namespace UIViews {
struct GraduateRank {
  static constexpr ViewId kId = ViewIds::GraduateRank;
};
}  // namespace UIViews
