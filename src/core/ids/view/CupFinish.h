/*
 * Ties view id 56 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId CupFinish{56};
}  // namespace ViewIds

namespace UIViews {
struct CupFinish {
  static constexpr ViewId kId = ViewIds::CupFinish;
};
}  // namespace UIViews
