/*
 * Ties view id 91 to a tag type; event OnRefreshFestvalGift is 48.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId FestvalGift{91};
}  // namespace ViewIds

namespace UIViews {
struct FestvalGift {
  static constexpr ViewId kId = ViewIds::FestvalGift;
};
}  // namespace UIViews
