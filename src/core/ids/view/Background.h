/*
 * Ties view id 10 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Background{10};
}  // namespace ViewIds

namespace UIViews {
struct Background {
  static constexpr ViewId kId = ViewIds::Background;
};
}  // namespace UIViews
