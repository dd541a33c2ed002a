#pragma once
#include "src/core/FrameTask.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId ProfileQuit{30};
}  // namespace ViewIds

namespace UIViews {
struct ProfileQuit {
  static constexpr ViewId kId = ViewIds::ProfileQuit;
  struct Params {
    ActionWrapper onSave;  // saves the profile before the quit; empty: nothing to save
    VIEW_PARAMS_FIELDS(onSave)
  };
};
}  // namespace UIViews
