#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId CollectActivityInfo{44};
}  // namespace ViewIds
