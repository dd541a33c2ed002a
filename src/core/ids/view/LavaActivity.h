#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId LavaActivity{88};
}  // namespace ViewIds

namespace UIViews {
struct LavaActivity {
  static constexpr ViewId kId = ViewIds::LavaActivity;
  struct Params {
    int mode = 0;  // 0 normal, 1 after a won level, 2 after a failed one
    VIEW_PARAMS_FIELDS(mode)
  };
};
}  // namespace UIViews
