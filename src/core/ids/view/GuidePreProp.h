/*
 * Links view id 75 to a tag type with the same shared Item parameters as GuideProp.
 */
#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId GuidePreProp{75};
}  // namespace ViewIds

namespace UIViews {
struct GuidePreProp {
  static constexpr ViewId kId = ViewIds::GuidePreProp;
  using Params = ViewParamShapes::Item;
};
}  // namespace UIViews
