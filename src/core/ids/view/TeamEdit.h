#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId TeamEdit{35};
}  // namespace ViewIds
