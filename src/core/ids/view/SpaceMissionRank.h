/*
 * Links view id 68 to a tag type with shared Opener parameters; event ShowSpaceMissionRank is a
 * different id, 46.
 */
#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId SpaceMissionRank{68};
}  // namespace ViewIds

namespace UIViews {
struct SpaceMissionRank {
  static constexpr ViewId kId = ViewIds::SpaceMissionRank;
  using Params = ViewParamShapes::Opener;
};
}  // namespace UIViews
