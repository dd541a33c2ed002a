/*
 * Sends each message to the installed sink, or to stderr when there is none; a mutex guards
 * copying and replacing the sink.
 */
#include "engine/core/Logger.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
Logger::Sink& CurrentSink() {
  static Logger::Sink sink;
  return sink;
}
}  // namespace

void Logger::Write(LogLevel level, std::string_view message) {
  Sink sink;
  {
    std::lock_guard<std::mutex> lock(SinkMutex());
    // Copied so that the sink runs unlocked: one that logs itself would otherwise block on this
    // mutex.
    sink = CurrentSink();
  }
  if (sink) {
    sink(level, message);
    return;
  }
  const char* tag = level == LogLevel::Info ? "I" : level == LogLevel::Warning ? "W" : "E";
  std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(message.size()), message.data());
}

void Logger::SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  CurrentSink() = std::move(sink);
}

}  // namespace engine
