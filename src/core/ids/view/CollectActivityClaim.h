#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId CollectActivityClaim{22};
}  // namespace ViewIds
