#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ProfileQuit{30};
}  // namespace ViewIds
