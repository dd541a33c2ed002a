/*
 * Routes engine log messages into a vector through the logger's sink for as long as the object
 * lives.
 */
#pragma once
// Collects engine log lines during a test.
#include <string>
#include <vector>

#include "engine/core/Logger.h"

namespace testutil {
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    // The sink keeps this pointer, so the object must stay at one address.
    engine::Logger::SetSink([this](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
  }
  ~LogCapture() { engine::Logger::SetSink({}); }
  bool Contains(const std::string& s) const {
    for (auto& l : lines)
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
};
}  // namespace testutil
