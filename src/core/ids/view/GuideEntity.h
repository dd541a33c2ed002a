/*
 * Links view id 72 to a tag type whose parameters name a source and a target, each as a box and
 * slot pair.
 */
#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId GuideEntity{72};
}  // namespace ViewIds

namespace UIViews {
struct GuideEntity {
  static constexpr ViewId kId = ViewIds::GuideEntity;
  struct Params {
    // Left at their defaults, source and target both read box 0, slot 0, so an unset request looks
    // like a real pair of zeros.
    int sourceBox = 0;
    int sourceSlot = 0;
    int targetBox = 0;
    int targetSlot = 0;
    VIEW_PARAMS_FIELDS(sourceBox, sourceSlot, targetBox, targetSlot)
  };
};
}  // namespace UIViews
