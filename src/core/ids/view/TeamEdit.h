/*
 * Names view id 35 and exposes it through a parameterless tag type.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId TeamEdit{35};
}  // namespace ViewIds

namespace UIViews {
struct TeamEdit {
  static constexpr ViewId kId = ViewIds::TeamEdit;
};
}  // namespace UIViews
