#pragma once
// The first second of play after each scene switch, as the frame timers saw it: each frame over
// `kSlowFrameMs` gets a log line (what our code and the driver took), and the second ends with one
// line (frames, the longest, how many were slow). A program, picture or glyph page made on its
// first draw shows up here. Fed once a frame, at the start of the next one.
#include <chrono>
#include <string>
#include <string_view>

namespace engine {
class FrameTimers;
}

class FirstSecondWatch {
 public:
  static constexpr double kSlowFrameMs = 33.0;
  using Clock = std::chrono::steady_clock;

  // The frame that just ended, in milliseconds (our code's and the driver's shares of it), while a
  // switch runs or not, in `scene`.
  void Frame(double frameMs, double ourMs, double driverMs, bool switching, std::string_view scene, Clock::time_point now);
  // The same, read from the timers' last finished frame.
  void Frame(const engine::FrameTimers& timers, bool switching, std::string_view scene, Clock::time_point now);

  bool watching() const { return watching_; }

 private:
  bool switched_ = false, watching_ = false;
  std::string scene_;
  Clock::time_point start_{};
  int frames_ = 0, slow_ = 0;
  double longest_ = 0;
};
