/*
 * Links view id 58 to a tag type whose parameters use the shared Opener shape.
 */
#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId CupRace{58};
}  // namespace ViewIds

namespace UIViews {
struct CupRace {
  static constexpr ViewId kId = ViewIds::CupRace;
  using Params = ViewParamShapes::Opener;
};
}  // namespace UIViews
