#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId WeekendGift{85};
}  // namespace ViewIds
