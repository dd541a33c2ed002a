/*
 * Ties view id 33 to a tag type; unlike ChangeTeamConfirm, it declares no Params.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId LeaveTeamConfirm{33};
}  // namespace ViewIds

namespace UIViews {
struct LeaveTeamConfirm {
  static constexpr ViewId kId = ViewIds::LeaveTeamConfirm;
};
}  // namespace UIViews
