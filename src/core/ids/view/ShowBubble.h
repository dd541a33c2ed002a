#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ShowBubble{43};
}  // namespace ViewIds

namespace UIViews {
struct ShowBubble {
  static constexpr ViewId kId = ViewIds::ShowBubble;
  struct Params;  // defined in src/ui/widgets/BubbleParams.h
};
}  // namespace UIViews
