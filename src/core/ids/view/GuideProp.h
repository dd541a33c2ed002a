#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId GuideProp{74};
}  // namespace ViewIds
