#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId BuyLives{23};
}  // namespace ViewIds

namespace UIViews {
struct BuyLives {
  static constexpr ViewId kId = ViewIds::BuyLives;
  using Params = ViewParamShapes::ReturnTo;  // the view opened again when this one closes
};
}  // namespace UIViews
