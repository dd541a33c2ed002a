#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId LevelGift{27};
}  // namespace ViewIds
