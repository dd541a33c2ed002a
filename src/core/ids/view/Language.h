/*
 * Ties view id 52 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Language{52};
}  // namespace ViewIds

namespace UIViews {
struct Language {
  static constexpr ViewId kId = ViewIds::Language;
};
}  // namespace UIViews
