#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

enum class ItemId : int32_t;

namespace ViewIds {
inline constexpr ViewId UnlockProp{77};
}  // namespace ViewIds

namespace UIViews {
struct UnlockProp {
  static constexpr ViewId kId = ViewIds::UnlockProp;
  struct Params {
    ItemId item{};  // ItemId::None
    int count = 0;
    std::optional<std::function<void()>> onClosed;  // run once the popup has closed and its icons have flown
    VIEW_PARAMS_FIELDS(item, count, onClosed)
  };
};
}  // namespace UIViews
