#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId GuideEntity{72};
}  // namespace ViewIds
