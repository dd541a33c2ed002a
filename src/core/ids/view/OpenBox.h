#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId OpenBox{26};
}  // namespace ViewIds
