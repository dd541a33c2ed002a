#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

// What the battle intro offers.
enum class TeamBattleMode { None = 0, Play = 1, Join = 2, Continue = 3 };

namespace ViewIds {
inline constexpr ViewId TeamBattle{60};
}  // namespace ViewIds

namespace UIViews {
struct TeamBattle {
  static constexpr ViewId kId = ViewIds::TeamBattle;
  // The mode, then the view to open once this one has closed.
  struct Params {
    TeamBattleMode mode = TeamBattleMode::None;
    ViewId next = ViewIds::None;
    VIEW_PARAMS_FIELDS(mode, next)
  };
};
}  // namespace UIViews
