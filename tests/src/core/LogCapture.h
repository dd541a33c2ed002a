/*
 * Installs a logger sink that collects lines for as long as the object lives, and on destruction
 * clears the sink and puts the game's log switch back.
 */
#pragma once
// Captures the engine log's lines for a test and switches the game's log on.
#include <string>
#include <vector>

#include "engine/core/Logger.h"
#include "src/core/Log.h"

struct LogLine {
  engine::LogLevel level;
  std::string text;
};

class LogCapture {
 public:
  explicit LogCapture(bool enable = true) : wasEnabled_(Log::enabled) {
    Log::enabled = enable;
    // The sink holds `this`, so copying is deleted and the destructor must detach it. The text is
    // copied because a view need not outlive the call.
    engine::Logger::SetSink([this](engine::LogLevel level, std::string_view text) {
      lines.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() {
    // Leaves no sink installed, so captures do not nest.
    engine::Logger::SetSink({});
    Log::enabled = wasEnabled_;
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool Contains(std::string_view part) const {
    for (auto& l : lines)
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }
  int Count(std::string_view part) const {
    int n = 0;
    for (auto& l : lines)
      if (l.text.find(part) != std::string::npos) ++n;
    return n;
  }

  std::vector<LogLine> lines;

 private:
  bool wasEnabled_;
};
