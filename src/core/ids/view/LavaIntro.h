/*
 * Ties view id 89 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId LavaIntro{89};
}  // namespace ViewIds

namespace UIViews {
struct LavaIntro {
  static constexpr ViewId kId = ViewIds::LavaIntro;
};
}  // namespace UIViews
