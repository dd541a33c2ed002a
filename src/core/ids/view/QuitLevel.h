/*
 * Ties view id 17 to a tag type; Quit, 45, is separate.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId QuitLevel{17};
}  // namespace ViewIds

namespace UIViews {
struct QuitLevel {
  static constexpr ViewId kId = ViewIds::QuitLevel;
};
}  // namespace UIViews
