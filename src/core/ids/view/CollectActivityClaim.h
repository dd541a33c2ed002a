#pragma once
#include "src/core/ViewIdFwd.h"

// How the claim popup shows its reward.
enum class CollectClaimMode { SingleShow = 0, SingleClaim = 1, MultiAward = 2 };

namespace ViewIds {
inline constexpr ViewId CollectActivityClaim{22};
}  // namespace ViewIds

namespace UIViews {
struct CollectActivityClaim {
  static constexpr ViewId kId = ViewIds::CollectActivityClaim;
  struct Params;  // defined in src/player/items/ItemViewParams.h
};
}  // namespace UIViews
