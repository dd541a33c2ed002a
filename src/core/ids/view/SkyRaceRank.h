/*
 * Links view id 66 to a tag type with shared Opener parameters, which SkyRace does not declare.
 */
#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId SkyRaceRank{66};
}  // namespace ViewIds

namespace UIViews {
struct SkyRaceRank {
  static constexpr ViewId kId = ViewIds::SkyRaceRank;
  using Params = ViewParamShapes::Opener;
};
}  // namespace UIViews
