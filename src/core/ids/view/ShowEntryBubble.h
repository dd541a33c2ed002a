#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId ShowEntryBubble{71};
}  // namespace ViewIds

namespace UIViews {
struct ShowEntryBubble {
  static constexpr ViewId kId = ViewIds::ShowEntryBubble;
  struct Params;  // defined in src/ui/home/UIMainEntryBubbleView.h
};
}  // namespace UIViews
