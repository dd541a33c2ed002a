#pragma once
// Log lines of the platform services. They follow the game's log switch (the game's Log sits above
// this layer and installs it with SetSwitch); without a switch every line is written.
#include <functional>
#include <string>

struct PlatformLog {
  // The switch asked before each line (kept in the platform context); an empty one removes it.
  static void SetSwitch(std::function<bool()> enabled);
  static bool HasSwitch();
  static void Info(const std::string& line);
  static void Warning(const std::string& line);
  static void Error(const std::string& line);
};
