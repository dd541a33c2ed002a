/*
 * Sends lines at three levels through Write, which asks the installed switch and passes the line
 * to the engine's logger unless the switch says no. The switch sits in the platform context, so a
 * new context starts without one.
 */
#include "platform/PlatformLog.h"

#include <mutex>

#include "engine/core/Logger.h"
#include "platform/PlatformContext.h"

namespace {

// Lines may come from any thread while the main thread installs the switch.
struct LogSwitch {
  std::mutex mutex;
  std::function<bool()> enabled;
};

LogSwitch& Switch() { return PlatformContext::Current().Get<LogSwitch>(); }

void Write(engine::LogLevel level, const std::string& line) {
  try {
    std::function<bool()> enabled;
    {
      LogSwitch& s = Switch();
      std::lock_guard lock(s.mutex);
      // Copied so that the switch runs outside the lock: it may itself call HasSwitch or SetSwitch
      // without deadlock.
      enabled = s.enabled;
    }
    if (enabled && !enabled()) return;
    engine::Logger::Write(level, line);
  } catch (...) {
    // a log line never takes the caller down
  }
}

}  // namespace

void PlatformLog::SetSwitch(std::function<bool()> enabled) {
  LogSwitch& s = Switch();
  std::lock_guard lock(s.mutex);
  s.enabled = std::move(enabled);
}

bool PlatformLog::HasSwitch() {
  LogSwitch& s = Switch();
  std::lock_guard lock(s.mutex);
  return static_cast<bool>(s.enabled);
}

void PlatformLog::Info(const std::string& line) { Write(engine::LogLevel::Info, line); }
void PlatformLog::Warning(const std::string& line) { Write(engine::LogLevel::Warning, line); }
void PlatformLog::Error(const std::string& line) { Write(engine::LogLevel::Error, line); }
