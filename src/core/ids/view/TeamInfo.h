#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId TeamInfo{34};
}  // namespace ViewIds
