#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ChangeName{31};
}  // namespace ViewIds
