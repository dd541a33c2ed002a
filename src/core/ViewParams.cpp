/*
 * Logs a slot whose type does not fit its field, and unpacks boxed actions for ReadValue.
 */
#include "src/core/ViewParams.h"

#include <string>

#include "src/core/FrameTask.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"

namespace ViewParams::detail {

void LogMismatch(ViewId id, std::size_t index, const std::type_info& held, const std::type_info& expected) {
  if (!Log::enabled()) return;
  Log::ErrorFormat("ViewParams: {0} {1}", std::string(ViewIdName(id)), GameEvents::detail::SlotMismatch(index, held, expected));
}

bool ReadBoxedAction(const std::any& slot, std::function<void()>& out) {
  // The pointer form yields null on another type instead of throwing, leaving `out` untouched.
  const auto* boxed = std::any_cast<ActionWrapper>(&slot);
  if (!boxed) return false;
  out = boxed->action;
  return true;
}

}  // namespace ViewParams::detail
