#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId TeamBattle{60};
}  // namespace ViewIds
