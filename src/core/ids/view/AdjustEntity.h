#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId AdjustEntity{5};
}  // namespace ViewIds
