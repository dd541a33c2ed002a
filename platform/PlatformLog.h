#pragma once
// Log lines of the platform services. They follow the game's log switch (the game's Log sits above
// this layer and installs `enabled`); without a switch every line is written.
#include <functional>
#include <string>

struct PlatformLog {
  static inline std::function<bool()> enabled;
  static void Info(const std::string& line);
  static void Warning(const std::string& line);
  static void Error(const std::string& line);
};
