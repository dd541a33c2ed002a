#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId EditorSelectMap{8};
}  // namespace ViewIds
