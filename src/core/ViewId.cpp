#include "src/core/ViewId.h"

static_assert(std::size(view_detail::kNames) == kViewIdCount, "one name per ViewId value");
