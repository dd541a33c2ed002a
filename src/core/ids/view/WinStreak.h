#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId WinStreak{92};
}  // namespace ViewIds

namespace UIViews {
struct WinStreak {
  static constexpr ViewId kId = ViewIds::WinStreak;
  struct Params {
    bool started = false;  // true: opened by the home page right after the event started
    VIEW_PARAMS_FIELDS(started)
  };
};
}  // namespace UIViews
