/*
 * Ties view id 16 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Fail{16};
}  // namespace ViewIds

namespace UIViews {
struct Fail {
  static constexpr ViewId kId = ViewIds::Fail;
};
}  // namespace UIViews
