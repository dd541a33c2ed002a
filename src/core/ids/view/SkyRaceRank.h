#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId SkyRaceRank{66};
}  // namespace ViewIds
