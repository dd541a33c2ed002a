/*
 * Turns a per-frame feed into log lines through two flags: a switching frame arms the watch, the
 * first frame after it opens the window, and later frames are counted until a second has passed.
 */
#include "src/startup/FirstSecondWatch.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/FrameTimers.h"
#include "engine/core/Logger.h"

void FirstSecondWatch::Frame(double frameMs, double ourMs, double driverMs, bool switching, std::string_view scene,
                             Clock::time_point now) {
  if (switching) {
    // A switch that begins inside a running second drops that second without its summary line.
    switched_ = true;
    watching_ = false;
    return;
  }
  if (switched_) {
    // The switch ended in the frame just seen: the second starts with the next one.
    switched_ = false;
    watching_ = true;
    scene_ = scene;
    start_ = now;
    frames_ = slow_ = 0;
    longest_ = 0;
    return;
  }
  if (!watching_) return;
  ++frames_;
  longest_ = std::max(longest_, frameMs);
  if (frameMs > kSlowFrameMs) {
    ++slow_;
    engine::Logger::Write(engine::LogLevel::Info,
                          fmt::format("[Frame] first second in scene {}: frame {} took {:.1f} ms (our code {:.1f}, driver {:.1f})",
                                      scene_, frames_, frameMs, ourMs, driverMs));
  }
  // Tested after counting, so the frame that crosses the mark is included: a first frame of 1400
  // ms gives a summary of 1 frame.
  if (now - start_ >= std::chrono::seconds(1)) {
    watching_ = false;
    engine::Logger::Write(engine::LogLevel::Info,
                          fmt::format("[Frame] first second in scene {}: {} frames, longest {:.1f} ms, {} over {:.0f} ms", scene_,
                                      frames_, longest_, slow_, kSlowFrameMs));
  }
}

void FirstSecondWatch::Frame(const engine::FrameTimers& timers, bool switching, std::string_view scene, Clock::time_point now) {
  double frame = 0, ours = 0;
  for (int i = 0; i < engine::kTimedPhaseCount; ++i) {
    const auto phase = static_cast<engine::TimedPhase>(i);
    // Waiting is not work: with 10 ms of ours, 25 of driver and 5 idle, frame is 35 and ours 10.
    if (phase == engine::TimedPhase::Idle) continue;
    const double ms = timers.LastFrameMs(phase);
    frame += ms;
    if (phase != engine::TimedPhase::Driver) ours += ms;
  }
  Frame(frame, ours, timers.LastFrameMs(engine::TimedPhase::Driver), switching, scene, now);
}
