#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId QuitLevel{17};
}  // namespace ViewIds
