#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId NoMove{14};
}  // namespace ViewIds
