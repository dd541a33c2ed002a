#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId BuyLives{23};
}  // namespace ViewIds
