/*
 * Names view id 15 and exposes it through a parameterless tag type.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId TimeUp{15};
}  // namespace ViewIds

namespace UIViews {
struct TimeUp {
  static constexpr ViewId kId = ViewIds::TimeUp;
};
}  // namespace UIViews
