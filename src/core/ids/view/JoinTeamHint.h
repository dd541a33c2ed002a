/*
 * Ties view id 28 to a tag type that declares no parameters of its own.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId JoinTeamHint{28};
}  // namespace ViewIds

namespace UIViews {
struct JoinTeamHint {
  static constexpr ViewId kId = ViewIds::JoinTeamHint;
};
}  // namespace UIViews
