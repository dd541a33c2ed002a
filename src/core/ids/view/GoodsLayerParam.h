#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId GoodsLayerParam{96};
}  // namespace ViewIds
