#pragma once
// The tests' one log capture: every line written to the engine's log while it lives (the game's
// Log ends up there too). Lines may come from any thread (the backend's I/O thread logs); the
// readers copy under a lock.
//
//   LogCapture log;                 // also switches the game's Log on, restored on destruction
//   ...
//   EXPECT_TRUE(log.Contains("load failed"));
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Logger.h"

struct LogLine {
  engine::LogLevel level;
  std::string text;
};

class LogCapture {
 public:
  // gameLog: switches the game's Log on while capturing (false leaves it as it is).
  explicit LogCapture(bool gameLog = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts() const;
  std::size_t Size() const;
  bool Empty() const { return Size() == 0; }
  // A line containing `part`; a line equal to `line`; a line starting with `prefix`.
  bool Contains(std::string_view part) const;
  bool Has(std::string_view line) const;
  bool HasPrefix(std::string_view prefix) const;
  // Lines containing `part`.
  int Count(std::string_view part) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  bool wasEnabled_;
};
