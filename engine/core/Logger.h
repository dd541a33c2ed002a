#pragma once
// The engine's log: where every message of the engine and the game ends up (stderr by default).
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Logger {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void Write(LogLevel level, std::string_view message);
  // Replaces the sink (tests capture lines with it); an empty sink restores stderr.
  static void SetSink(Sink sink);
};

}  // namespace engine
