#pragma once
// The engine's launch options: --headless, --frames N, --capture FILE, --data-dir DIR, --window WxH,
// --help. A program adds its own flags (`rest`) and refuses what neither knows (Unknown).
#include <string>
#include <vector>

namespace engine {

struct LaunchOptions {
  // Largest window side accepted (the GL driver may allow less; the window checks that).
  static constexpr int kMaxWindowSide = 8192;

  bool headless = false;
  int frames = -1;  // stop after this many frames; -1 = run until quit
  std::string capture;  // PNG of the last frame
  std::string dataDir;
  int width = 540;
  int height = 960;
  bool help = false;  // --help or -h
  std::vector<std::string> rest;  // anything not recognised, in order
  std::vector<std::string> errors;  // malformed values (the option keeps its default)

  static LaunchOptions Parse(int argc, const char* const* argv);
  static LaunchOptions Parse(const std::vector<std::string>& args);
  bool Has(const std::string& flag) const;  // in `rest`
  // The entries of `rest` that are not among a program's own flags.
  std::vector<std::string> Unknown(const std::vector<std::string>& programFlags) const;

  // A program's own option for the usage text.
  struct Help {
    std::string option;
    std::string meaning;
  };
  // "usage: <program> [options]" and one line per engine option, then the program's.
  static std::string Usage(const std::string& program, const std::vector<Help>& programOptions);
};

}  // namespace engine
