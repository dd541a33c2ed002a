#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId SpaceMIssionInfo{69};
}  // namespace ViewIds

namespace UIViews {
struct SpaceMIssionInfo {
  static constexpr ViewId kId = ViewIds::SpaceMIssionInfo;
};
}  // namespace UIViews
