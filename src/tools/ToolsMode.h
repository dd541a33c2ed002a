#pragma once
// The developer tools exist only in developer mode: a tool view opened outside it closes itself.
#include "src/core/ViewIdFwd.h"

namespace ToolsMode {

bool Allowed();
// Closes the view (with a log line) when developer mode is off; true when it was closed.
bool CloseOutsideDeveloperMode(ViewId id);

}  // namespace ToolsMode
