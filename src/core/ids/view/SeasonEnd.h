/*
 * Ties view id 39 to a tag type, distinct from SeasonStart's 38.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId SeasonEnd{39};
}  // namespace ViewIds

namespace UIViews {
struct SeasonEnd {
  static constexpr ViewId kId = ViewIds::SeasonEnd;
};
}  // namespace UIViews
