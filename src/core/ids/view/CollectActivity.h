#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId CollectActivity{21};
}  // namespace ViewIds
