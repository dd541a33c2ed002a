#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Awards{20};
}  // namespace ViewIds

namespace UIViews {
struct Awards {
  static constexpr ViewId kId = ViewIds::Awards;
  struct Params;  // defined in src/player/items/ItemViewParams.h
};
}  // namespace UIViews
