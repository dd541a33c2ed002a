#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ShowEntryBubble{71};
}  // namespace ViewIds
