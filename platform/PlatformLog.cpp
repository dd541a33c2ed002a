#include "platform/PlatformLog.h"

#include "engine/core/Logger.h"

namespace {
void Write(engine::LogLevel level, const std::string& line) {
  try {
    if (PlatformLog::enabled && !PlatformLog::enabled()) return;
    engine::Logger::Write(level, line);
  } catch (...) {
    // a log line never takes the caller down
  }
}
}  // namespace

void PlatformLog::Info(const std::string& line) { Write(engine::LogLevel::Info, line); }
void PlatformLog::Warning(const std::string& line) { Write(engine::LogLevel::Warning, line); }
void PlatformLog::Error(const std::string& line) { Write(engine::LogLevel::Error, line); }
