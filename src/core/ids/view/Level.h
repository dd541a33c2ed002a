#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Level{18};
}  // namespace ViewIds

namespace UIViews {
struct Level {
  static constexpr ViewId kId = ViewIds::Level;
  struct Params;  // defined in src/player/records/LevelStart.h
};
}  // namespace UIViews
