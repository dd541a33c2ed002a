#pragma once
// The frame-rate counter of the developer tools as the board sees it: the board records from a
// level's start to its end for the level analytics. The start-up installs the tools' counter.
#include <array>

#include "src/core/Port.h"

class FrameRateRecorder {
 public:
  virtual ~FrameRateRecorder() = default;
  virtual void StartRecording() {}
  // (minimum, maximum, rounded mean) frames per second of the recording; zeros without samples.
  virtual std::array<int, 3> StopRecording() { return {0, 0, 0}; }
};
