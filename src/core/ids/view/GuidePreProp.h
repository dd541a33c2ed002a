#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId GuidePreProp{75};
}  // namespace ViewIds
