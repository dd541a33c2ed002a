#include "src/tools/FpsCounter.h"

#include <cmath>

#include "engine/core/Time.h"

int FpsCounter::RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

void FpsCounter::OnTick() {
  ++frames_;
  const double now = engine::Time::timeAsDouble();
  if (!(now > windowStart_ + kWindow)) return;
  rate_ = static_cast<float>(frames_ / (now - windowStart_));
  frames_ = 0;
  windowStart_ = now;
  if (!recording_) return;
  const int r = GetRoundedFps();
  if (r < minimum_) minimum_ = r;
  if (r > maximum_) maximum_ = r;
  samples_.push_back(r);
}

void FpsCounter::StartRecording() {
  recording_ = true;
  minimum_ = 2147483647;
  maximum_ = 0;
  samples_.clear();
}

std::array<int, 3> FpsCounter::StopRecording() {
  recording_ = false;
  if (samples_.empty()) return {0, 0, 0};
  double sum = 0;
  for (int s : samples_) sum += s;
  return {minimum_, maximum_, RoundHalfEven(static_cast<float>(sum / static_cast<double>(samples_.size())))};
}
