#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId SelectBadge{32};
}  // namespace ViewIds

namespace UIViews {
struct SelectBadge {
  static constexpr ViewId kId = ViewIds::SelectBadge;
  struct Params;  // defined in src/teams/TeamBadgeViews.h
};
}  // namespace UIViews
