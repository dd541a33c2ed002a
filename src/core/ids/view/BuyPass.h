#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId BuyPass{40};
}  // namespace ViewIds
