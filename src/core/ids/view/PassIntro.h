#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId PassIntro{41};
}  // namespace ViewIds
