/*
 * Ties view id 98 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ShowLogo{98};
}  // namespace ViewIds

namespace UIViews {
struct ShowLogo {
  static constexpr ViewId kId = ViewIds::ShowLogo;
};
}  // namespace UIViews
