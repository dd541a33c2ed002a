#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId EndlessTreasure{54};
}  // namespace ViewIds
