#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ChangeTeamConfirm{37};
}  // namespace ViewIds
