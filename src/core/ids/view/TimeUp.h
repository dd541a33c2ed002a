#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId TimeUp{15};
}  // namespace ViewIds
