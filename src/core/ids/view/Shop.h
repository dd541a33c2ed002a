#pragma once
#include "platform/IapProduct.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId Shop{47};
}  // namespace ViewIds

namespace UIViews {
struct Shop {
  static constexpr ViewId kId = ViewIds::Shop;
  struct Params {
    PaySource source = PaySource::UnKnown;  // reported with the purchases started from the view
    VIEW_PARAMS_FIELDS(source)
  };
};
}  // namespace UIViews
