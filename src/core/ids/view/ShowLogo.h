#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ShowLogo{98};
}  // namespace ViewIds
