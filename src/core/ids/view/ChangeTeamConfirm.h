#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ChangeTeamConfirm{37};
}  // namespace ViewIds

namespace UIViews {
struct ChangeTeamConfirm {
  static constexpr ViewId kId = ViewIds::ChangeTeamConfirm;
  struct Params;  // defined in src/teams/UITeamConfirmViews.h
};
}  // namespace UIViews
