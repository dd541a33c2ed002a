#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId PrivacyPolocy{82};
}  // namespace ViewIds
