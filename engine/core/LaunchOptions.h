#pragma once
// The engine's launch options: --headless, --frames N, --capture FILE, --data-dir DIR, --window WxH.
#include <string>
#include <vector>

namespace engine {

struct LaunchOptions {
  bool headless = false;
  int frames = -1;  // stop after this many frames; -1 = run until quit
  std::string capture;  // PNG of the last frame
  std::string dataDir;
  int width = 540;
  int height = 960;
  std::vector<std::string> rest;  // anything not recognised, in order
  std::vector<std::string> errors;  // malformed values (the option keeps its default)

  static LaunchOptions Parse(int argc, const char* const* argv);
  static LaunchOptions Parse(const std::vector<std::string>& args);
  bool Has(const std::string& flag) const;  // in `rest`
};

}  // namespace engine
