#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId BuyProp{46};
}  // namespace ViewIds
