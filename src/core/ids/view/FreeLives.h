/*
 * Ties view id 49 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId FreeLives{49};
}  // namespace ViewIds

namespace UIViews {
struct FreeLives {
  static constexpr ViewId kId = ViewIds::FreeLives;
};
}  // namespace UIViews
