#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId SelectBadge{32};
}  // namespace ViewIds
