/*
 * Ties view id 41 to a tag type; BuyPass, 40, is separate.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId PassIntro{41};
}  // namespace ViewIds

namespace UIViews {
struct PassIntro {
  static constexpr ViewId kId = ViewIds::PassIntro;
};
}  // namespace UIViews
