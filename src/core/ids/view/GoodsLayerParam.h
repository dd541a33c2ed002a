/*
 * Ties view id 96 to a tag type; despite its name, it holds no parameters.
 */
#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId GoodsLayerParam{96};
}  // namespace ViewIds

namespace UIViews {
struct GoodsLayerParam {
  static constexpr ViewId kId = ViewIds::GoodsLayerParam;
};
}  // namespace UIViews
