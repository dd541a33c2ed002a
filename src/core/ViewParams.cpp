#include "src/core/ViewParams.h"

#include <string>

#include "src/core/GameEvents.h"
#include "src/core/Log.h"

namespace ViewParams::detail {

void LogMismatch(ViewId id, std::size_t index, const std::type_info& held, const std::type_info& expected) {
  if (!Log::enabled()) return;
  Log::ErrorFormat("ViewParams: {0} {1}", std::string(ViewIdName(id)), GameEvents::detail::SlotMismatch(index, held, expected));
}

}  // namespace ViewParams::detail
