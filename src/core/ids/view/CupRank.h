/*
 * Ties view id 57 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId CupRank{57};
}  // namespace ViewIds

namespace UIViews {
struct CupRank {
  static constexpr ViewId kId = ViewIds::CupRank;
};
}  // namespace UIViews
