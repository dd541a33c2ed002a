/*
 * Gives view id 62 a constant and a tag type without parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId TeamBattleFinish{62};
}  // namespace ViewIds

namespace UIViews {
struct TeamBattleFinish {
  static constexpr ViewId kId = ViewIds::TeamBattleFinish;
};
}  // namespace UIViews
