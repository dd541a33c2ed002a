#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId LavaActivity{88};
}  // namespace ViewIds
