#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId EditorDialog{9};
}  // namespace ViewIds
