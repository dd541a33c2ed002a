#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId CrownLv{19};
}  // namespace ViewIds
