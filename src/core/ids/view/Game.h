/*
 * Ties view id 11 to a tag type, resolved at compile time.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Game{11};
}  // namespace ViewIds

namespace UIViews {
struct Game {
  static constexpr ViewId kId = ViewIds::Game;
};
}  // namespace UIViews
