#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId LavaStart{87};
}  // namespace ViewIds
