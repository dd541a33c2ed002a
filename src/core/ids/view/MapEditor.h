#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId MapEditor{4};
}  // namespace ViewIds
