#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ChristmasGift{93};
}  // namespace ViewIds
