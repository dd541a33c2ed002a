/*
 * Ties view id 29 to a tag type; ProfileQuit, 30, is separate.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Profile{29};
}  // namespace ViewIds

namespace UIViews {
struct Profile {
  static constexpr ViewId kId = ViewIds::Profile;
};
}  // namespace UIViews
