#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId EndlessTreasure2{55};
}  // namespace ViewIds
