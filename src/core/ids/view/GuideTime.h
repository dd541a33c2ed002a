#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId GuideTime{73};
}  // namespace ViewIds
