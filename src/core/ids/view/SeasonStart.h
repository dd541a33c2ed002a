/*
 * Ties view id 38 to a tag type, distinct from SeasonEnd's 39.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId SeasonStart{38};
}  // namespace ViewIds

namespace UIViews {
struct SeasonStart {
  static constexpr ViewId kId = ViewIds::SeasonStart;
};
}  // namespace UIViews
