#pragma once
// Memory handed back once a scene switch has settled, fed once a frame.
// HeapTrimAfterSwitch: a switch and the first frames of the scene it opens decode and upload pictures
// and build programs; those transient buffers leave free chunks in the heap that malloc keeps unless
// asked.
// PageReleaseAfterSettle: code that ran once to get here (the start-up, a scene's first set-up, its
// first popups) need not stay resident: a few seconds after the game first settles in a scene, the
// read-only pages of the program and its libraries are released, and the code still in use comes
// back from the file cache as it runs. Once per scene: later visits run code that is mostly back
// already, so the resident size then stays flat.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "src/core/scene/SceneId.h"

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

class PageReleaseAfterSettle {
 public:
  static constexpr std::chrono::seconds kAfterSettle{5};
  // What a release does: by default engine::ReleaseProgramPages with a log line of what it released.
  using ReleaseFn = std::function<void(SceneId)>;
  PageReleaseAfterSettle();
  explicit PageReleaseAfterSettle(ReleaseFn release) : release_(std::move(release)) {}

  // The frame that just ended: whether the game is settled (interactive, no switch running), in
  // which scene, at what time.
  void Frame(bool settled, SceneId scene, std::chrono::steady_clock::time_point now);

 private:
  ReleaseFn release_;
  std::optional<std::chrono::steady_clock::time_point> settledAt_;
  std::vector<SceneId> releasedIn_;
};
