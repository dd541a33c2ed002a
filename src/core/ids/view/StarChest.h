#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId StarChest{24};
}  // namespace ViewIds
