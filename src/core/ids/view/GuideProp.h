/*
 * Links view id 74 to a tag type that takes the shared Item parameter shape.
 */
#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId GuideProp{74};
}  // namespace ViewIds

namespace UIViews {
struct GuideProp {
  static constexpr ViewId kId = ViewIds::GuideProp;
  using Params = ViewParamShapes::Item;
};
}  // namespace UIViews
