#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId TeamTreasure{63};
}  // namespace ViewIds
