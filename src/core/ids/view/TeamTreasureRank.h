#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId TeamTreasureRank{64};
}  // namespace ViewIds
