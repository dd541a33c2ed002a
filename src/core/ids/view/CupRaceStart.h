#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId CupRaceStart{59};
}  // namespace ViewIds
