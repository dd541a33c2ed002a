#pragma once
// The editors' guard around an action that may throw (a spreadsheet import, a report task): the
// message goes to a toast and the log, and the caller learns whether the action ran through.
#include <exception>
#include <functional>
#include <string>

namespace EditorGuard {

// Runs the action; on a throw shows and logs the message and returns false.
bool Run(const std::function<void()>& action);
// Shows and logs a caught exception (with the text in front of it, when any).
void Report(const std::exception& e, const std::string& prefix = {});

}  // namespace EditorGuard
