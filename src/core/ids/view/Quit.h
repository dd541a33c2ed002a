/*
 * Ties view id 45 to a tag type; QuitLevel, 17, is separate.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Quit{45};
}  // namespace ViewIds

namespace UIViews {
struct Quit {
  static constexpr ViewId kId = ViewIds::Quit;
};
}  // namespace UIViews
