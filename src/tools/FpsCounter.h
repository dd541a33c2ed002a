#pragma once
// The frame-rate counter, made at the first step of the boot and ticked every frame for the life
// of the app. It counts frames over windows of a little more than 0.5 s of scaled game time (so a
// faster game speed lowers the measured rate), keeps the last window's rate and, while a level is
// recorded, the lowest, highest and every window's rounded rate.
//
//   FpsCounter::Create();                        // boot step 0
//   FpsCounter::Instance().StartRecording();     // a level's play begins
//   std::array<int, 3> mmm = FpsCounter::Instance().StopRecording();  // (min, max, mean)
#include <array>
#include <vector>

#include "src/core/UpdatableSingleton.h"

class FpsCounter : public UpdatableSingleton<FpsCounter> {
 public:
  static constexpr float kWindow = 0.5f;

  // Makes the counter and registers it with the update manager.
  static void Create() { Instance().Init(); }

  float GetFps() const { return rate_; }
  // The rate rounded to the nearest integer, halves to the even neighbour.
  int GetRoundedFps() const { return RoundHalfEven(rate_); }
  void StartRecording();
  // (minimum, maximum, rounded mean) of the windows since the start; zeros without a window.
  std::array<int, 3> StopRecording();
  bool Recording() const { return recording_; }

  static int RoundHalfEven(double value);

 protected:
  void OnTick() override;

 private:
  friend class Singleton<FpsCounter>;
  FpsCounter() { samples_.reserve(1024); }

  double windowStart_ = 0.0;
  int frames_ = 0;
  float rate_ = 0.f;
  bool recording_ = false;
  int minimum_ = 2147483647;
  int maximum_ = 0;
  std::vector<int> samples_;
};
