#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

// What the treasure intro offers.
enum class TeamTreasureMode { None = 0, Play = 1, Join = 2 };

namespace ViewIds {
inline constexpr ViewId TeamTreasure{63};
}  // namespace ViewIds

namespace UIViews {
struct TeamTreasure {
  static constexpr ViewId kId = ViewIds::TeamTreasure;
  // The mode, then the view to open once this one has closed.
  struct Params {
    TeamTreasureMode mode = TeamTreasureMode::None;
    ViewId next = ViewIds::None;
    VIEW_PARAMS_FIELDS(mode, next)
  };
};
}  // namespace UIViews
