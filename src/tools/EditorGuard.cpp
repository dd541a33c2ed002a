#include "src/tools/EditorGuard.h"

#include "src/core/Log.h"
#include "src/core/view/UIViewRoot.h"

namespace EditorGuard {

void Report(const std::exception& e, const std::string& prefix) {
  const std::string message = prefix + e.what();
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(message, false);
  Log::Error(message + "\n(no stack trace)");
}

bool Run(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    Report(e);
    return false;
  }
}

}  // namespace EditorGuard
