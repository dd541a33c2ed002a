#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId LavaComplete{90};
}  // namespace ViewIds
