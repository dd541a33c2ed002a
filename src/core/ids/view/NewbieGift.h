#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId NewbieGift{70};
}  // namespace ViewIds
