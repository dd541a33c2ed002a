#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ShowFuncBubble{36};
}  // namespace ViewIds
