#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId WinStreak{92};
}  // namespace ViewIds
