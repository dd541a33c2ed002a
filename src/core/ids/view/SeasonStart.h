#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId SeasonStart{38};
}  // namespace ViewIds
