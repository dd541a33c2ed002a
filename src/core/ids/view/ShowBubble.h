#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ShowBubble{43};
}  // namespace ViewIds
