#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId EditorEntitySelect{7};
}  // namespace ViewIds
