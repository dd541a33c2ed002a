/*
 * Gates the developer tools on DeveloperMode: the close check returns early while it is on,
 * otherwise logs an error and has UIMgr close the view.
 */
#include "src/tools/ToolsMode.h"

#include <string>

#include "src/core/Log.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/view/UIMgr.h"

namespace ToolsMode {

bool Allowed() { return DeveloperMode::IsOn(); }

bool CloseOutsideDeveloperMode(ViewId id) {
  if (Allowed()) return false;
  Log::Error("Tools: " + std::string(ViewIdName(id)) + " is a developer tool and developer mode is off; closing it");
  UIMgr::Instance().CloseView(id);
  return true;
}

}  // namespace ToolsMode
