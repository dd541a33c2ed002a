#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId CrownLv{19};
}  // namespace ViewIds

namespace UIViews {
struct CrownLv {
  static constexpr ViewId kId = ViewIds::CrownLv;
  using Params = ViewParamShapes::ReturnTo;  // the view opened again when this one closes
};
}  // namespace UIViews
