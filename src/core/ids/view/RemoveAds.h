/*
 * Ties view id 53 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId RemoveAds{53};
}  // namespace ViewIds

namespace UIViews {
struct RemoveAds {
  static constexpr ViewId kId = ViewIds::RemoveAds;
};
}  // namespace UIViews
