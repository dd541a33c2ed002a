#pragma once
// The developer tools' frame-rate counter, which the board runs from a level's start to its end for
// the level analytics. The inert default records nothing.
#include <array>

#include "src/core/Port.h"

class FrameRateRecorder {
 public:
  static constexpr const char* kOptionalBecause =
      "waits for the developer tools (src/tools); without them a level reports zeros as its frame rates";
  virtual ~FrameRateRecorder() = default;
  virtual void StartRecording() {}
  // (minimum, maximum, rounded mean) frames per second of the recording; zeros without samples.
  virtual std::array<int, 3> StopRecording() { return {0, 0, 0}; }
};
