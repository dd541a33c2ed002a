#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ShowFuncBubble{36};
}  // namespace ViewIds

namespace UIViews {
struct ShowFuncBubble {
  static constexpr ViewId kId = ViewIds::ShowFuncBubble;
  struct Params;  // defined in src/ui/widgets/BubbleParams.h
};
}  // namespace UIViews
