/*
 * Gives view id 64 a constant and a tag type without parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId TeamTreasureRank{64};
}  // namespace ViewIds

namespace UIViews {
struct TeamTreasureRank {
  static constexpr ViewId kId = ViewIds::TeamTreasureRank;
};
}  // namespace UIViews
