/*
 * Ties view id 65 to a tag type; event OnRefreshSkyRace is 40.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId SkyRace{65};
}  // namespace ViewIds

namespace UIViews {
struct SkyRace {
  static constexpr ViewId kId = ViewIds::SkyRace;
};
}  // namespace UIViews
