#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId SpaceMissionRank{68};
}  // namespace ViewIds
