#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Fb{95};
}  // namespace ViewIds

namespace UIViews {
struct Fb {
  static constexpr ViewId kId = ViewIds::Fb;
};
}  // namespace UIViews
