#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId JoinTeamHint{28};
}  // namespace ViewIds
