/*
 * Links view id 44 to a tag type that reuses the shared Opener parameter shape, not its own
 * struct.
 */
#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId CollectActivityInfo{44};
}  // namespace ViewIds

namespace UIViews {
struct CollectActivityInfo {
  static constexpr ViewId kId = ViewIds::CollectActivityInfo;
  using Params = ViewParamShapes::Opener;
};
}  // namespace UIViews
