/*
 * Ties view id 94 to a tag type that declares no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Setting{94};
}  // namespace ViewIds

namespace UIViews {
struct Setting {
  static constexpr ViewId kId = ViewIds::Setting;
};
}  // namespace UIViews
