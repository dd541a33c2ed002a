#pragma once
// The frame clock: game time (scaled), unscaled time, frame deltas, frame count, UTC and local now.
// The engine owns one Clock; `Time::...` reads the current engine's. Tests use ManualClock.
#include <chrono>
#include <cstdint>

namespace engine {

using DateTime = std::chrono::system_clock::time_point;

// The time from `from` to `to` (negative when `to` is earlier), for any two instants: a stored
// time that was never set reads as the earliest instant, and subtracting the time points
// themselves would overflow.
inline std::chrono::duration<double> TimeBetween(DateTime from, DateTime to) {
  using Seconds = std::chrono::duration<double>;
  return Seconds(to.time_since_epoch()) - Seconds(from.time_since_epoch());
}
inline std::chrono::seconds SecondsBetween(DateTime from, DateTime to) {
  return std::chrono::duration_cast<std::chrono::seconds>(TimeBetween(from, to));
}

class Clock {
 public:
  virtual ~Clock() = default;

  // Starts a new frame: takes the frame's unscaled delta and advances every counter.
  void BeginFrame();

  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  int frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
  // Largest unscaled delta a frame may take (long stalls are cut to it). 0 = no limit.
  float maximumDeltaTime = 1.f / 3.f;

  virtual DateTime UtcNow() const = 0;
  // Local time = UTC + this offset.
  virtual std::chrono::seconds LocalOffset() const = 0;
  DateTime Now() const { return UtcNow() + LocalOffset(); }
  // Seconds since the clock was made, independent of frames.
  virtual double realtimeSinceStartup() const = 0;

 protected:
  virtual double TakeFrameDelta() = 0;

 private:
  double time_ = 0;
  double unscaledTime_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  int frameCount_ = 0;
  float timeScale_ = 1.f;
};

// Wall clock.
class RealClock : public Clock {
 public:
  RealClock();
  DateTime UtcNow() const override;
  std::chrono::seconds LocalOffset() const override;
  double realtimeSinceStartup() const override;

 protected:
  double TakeFrameDelta() override;

 private:
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
  bool first_ = true;
};

// Driven by hand. Advance(s) moves UTC at once and gives the next frame a delta of s (several
// Advance calls before a frame add up). No delta limit applies.
class ManualClock : public Clock {
 public:
  ManualClock();
  void Advance(double seconds);
  void SetUtcNow(DateTime utc) { utc_ = utc; }
  void SetLocalOffset(std::chrono::seconds offset) { offset_ = offset; }
  DateTime UtcNow() const override { return utc_; }
  std::chrono::seconds LocalOffset() const override { return offset_; }
  double realtimeSinceStartup() const override { return real_; }

 protected:
  double TakeFrameDelta() override;

 private:
  double pending_ = 0;
  double real_ = 0;
  DateTime utc_;
  std::chrono::seconds offset_{0};
};

// Headless runs: every frame takes the same delta instead of waiting for the wall clock, so a run
// of N frames covers N steps of game time at full speed. UTC and the real-time counter move with the
// frames, from the wall clock's time when the clock was made.
class SteppedClock : public Clock {
 public:
  explicit SteppedClock(double step);
  void SetStep(double seconds) { step_ = seconds > 0 ? seconds : step_; }
  double step() const { return step_; }
  DateTime UtcNow() const override;
  std::chrono::seconds LocalOffset() const override { return offset_; }
  double realtimeSinceStartup() const override { return elapsed_; }

 protected:
  double TakeFrameDelta() override;

 private:
  double step_;
  double elapsed_ = 0;
  bool first_ = true;
  DateTime start_;
  std::chrono::seconds offset_;
};

// Reads the current engine's clock.
struct Time {
  static float time();
  static float unscaledTime();
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
  static float deltaTime();
  static float unscaledDeltaTime();
  static int frameCount();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float realtimeSinceStartup();
  static DateTime UtcNow();
  static DateTime Now();
  static Clock& clock();
};

}  // namespace engine
