/*
 * Ties view id 73 to a tag type; unlike GuideProp, it declares no Params.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId GuideTime{73};
}  // namespace ViewIds

namespace UIViews {
struct GuideTime {
  static constexpr ViewId kId = ViewIds::GuideTime;
};
}  // namespace UIViews
