#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId LevelEditor{6};
}  // namespace ViewIds
