/*
 * Ties view id 48 to a tag type whose Params hold one flag, off unless set.
 */
#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId Update{48};
}  // namespace ViewIds

namespace UIViews {
struct Update {
  static constexpr ViewId kId = ViewIds::Update;
  struct Params {
    bool force = false;
    VIEW_PARAMS_FIELDS(force)
  };
};
}  // namespace UIViews
