/*
 * Ties view id 78 to a tag type; the refresh event is 53.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId Graduate{78};
}  // namespace ViewIds

namespace UIViews {
struct Graduate {
  static constexpr ViewId kId = ViewIds::Graduate;
};
}  // namespace UIViews
