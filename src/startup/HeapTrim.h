#pragma once
// Hands the free space inside the heap back to the system once a scene switch has settled. A switch
// and the first frames of the scene it opens decode and upload pictures and build programs; those
// transient buffers leave free chunks in the heap that malloc keeps unless asked. Fed once a frame.
#include <cstddef>
#include <functional>

class HeapTrimAfterSwitch {
 public:
  // Frames drawn after a switch ends before the trim (the new scene's first draws upload its pictures).
  static constexpr int kSettleFrames = 30;
  // What a trim does: by default malloc_trim(0) with a log line of the resident size before and after.
  using TrimFn = std::function<void()>;
  HeapTrimAfterSwitch();
  explicit HeapTrimAfterSwitch(TrimFn trim) : trim_(std::move(trim)) {}

  // The frame that just ended, while a switch runs or not.
  void Frame(bool switching);

  // The process's resident size in bytes (0 when it cannot be read).
  static size_t ResidentBytes();

 private:
  TrimFn trim_;
  bool seenSwitch_ = false;
  int settled_ = -1;  // frames since the last switch ended; -1: nothing to trim
};
