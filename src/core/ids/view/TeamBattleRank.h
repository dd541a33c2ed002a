/*
 * Gives view id 61 a constant and a tag type without parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId TeamBattleRank{61};
}  // namespace ViewIds

namespace UIViews {
struct TeamBattleRank {
  static constexpr ViewId kId = ViewIds::TeamBattleRank;
};
}  // namespace UIViews
