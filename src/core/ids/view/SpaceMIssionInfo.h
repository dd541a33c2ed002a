#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId SpaceMIssionInfo{69};
}  // namespace ViewIds
