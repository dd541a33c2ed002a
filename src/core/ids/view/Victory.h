/*
 * Ties view id 13 to a tag type whose Params default to no lava win and zero stars.
 */
#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId Victory{13};
}  // namespace ViewIds

namespace UIViews {
struct Victory {
  static constexpr ViewId kId = ViewIds::Victory;
  struct Params {
    bool lavaWon = false;
    int stars = 0;
    VIEW_PARAMS_FIELDS(lavaWon, stars)
  };
};
}  // namespace UIViews
