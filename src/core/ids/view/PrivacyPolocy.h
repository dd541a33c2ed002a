/*
 * Links view id 82 to a tag type whose parameters own the page address as a string.
 */
#pragma once
#include <string>

#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

namespace ViewIds {
inline constexpr ViewId PrivacyPolocy{82};
}  // namespace ViewIds

namespace UIViews {
struct PrivacyPolocy {
  static constexpr ViewId kId = ViewIds::PrivacyPolocy;
  struct Params {
    // Starts empty, so the opener has to supply the address.
    std::string url;
    VIEW_PARAMS_FIELDS(url)
  };
};
}  // namespace UIViews
