#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId ChangeName{31};
}  // namespace ViewIds

namespace UIViews {
struct ChangeName {
  static constexpr ViewId kId = ViewIds::ChangeName;
  struct Params {
    bool inputMode = false;  // true: the name field takes the first tap
    VIEW_PARAMS_FIELDS(inputMode)
  };
};
}  // namespace UIViews
