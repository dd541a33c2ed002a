/*
 * Links view id 40 to a tag type whose parameters carry a payment source.
 */
#pragma once
#include "platform/IapProduct.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId BuyPass{40};
}  // namespace ViewIds

namespace UIViews {
struct BuyPass {
  static constexpr ViewId kId = ViewIds::BuyPass;
  struct Params {
    // Opening the view without setting a source counts as BuyPass, unlike the shop's UnKnown
    // default.
    PaySource source = PaySource::BuyPass;
    VIEW_PARAMS_FIELDS(source)
  };
};
}  // namespace UIViews
