/*
 * Ties view id 59 to a tag type; unlike CupRace, it declares no Params.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId CupRaceStart{59};
}  // namespace ViewIds

namespace UIViews {
struct CupRaceStart {
  static constexpr ViewId kId = ViewIds::CupRaceStart;
};
}  // namespace UIViews
