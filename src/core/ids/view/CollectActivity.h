/*
 * Ties view id 21 to a tag type; the claim popup uses 22 instead.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId CollectActivity{21};
}  // namespace ViewIds

namespace UIViews {
struct CollectActivity {
  static constexpr ViewId kId = ViewIds::CollectActivity;
};
}  // namespace UIViews
