#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId DebugInfo{2};
}  // namespace ViewIds
