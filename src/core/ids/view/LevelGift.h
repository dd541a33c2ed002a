#pragma once
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId LevelGift{27};
}  // namespace ViewIds

namespace UIViews {
struct LevelGift {
  static constexpr ViewId kId = ViewIds::LevelGift;
  struct Params {
    bool fromPopupQueue = false;  // true: opened by the home page's popup queue
    VIEW_PARAMS_FIELDS(fromPopupQueue)
  };
};
}  // namespace UIViews
