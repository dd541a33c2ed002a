#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId UnlockProp{77};
}  // namespace ViewIds
