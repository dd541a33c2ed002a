/*
 * Two waits fed by frames, one counted in frames and one in clock time, each run a replaceable
 * callback once the game has been quiet long enough. A new switch or an unsettled frame starts the
 * wait over, so the work stays out of a running load.
 */
#include "src/startup/HeapTrim.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "engine/core/ProgramPages.h"
#include "src/core/Log.h"

HeapTrimAfterSwitch::HeapTrimAfterSwitch()
    : trim_([] {
        const size_t before = ResidentBytes();
        malloc_trim(0);
        const size_t after = ResidentBytes();
        Log::Info(fmt::format("[Memory] heap trimmed after the scene switch: resident {:.1f} MB -> {:.1f} MB",
                              double(before) / 1048576.0, double(after) / 1048576.0));
      }) {}

void HeapTrimAfterSwitch::Frame(bool switching) {
  if (switching) {
    seenSwitch_ = true;
    settled_ = -1;
    return;
  }
  // The frame that clears the flag is also counted below, so the trim runs on the 30th call after
  // the switch, once per switch.
  if (seenSwitch_) {
    seenSwitch_ = false;
    settled_ = 0;
  }
  if (settled_ < 0) return;
  if (++settled_ < kSettleFrames) return;
  settled_ = -1;
  if (trim_) trim_();
}

size_t HeapTrimAfterSwitch::ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0;
  const int n = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  // The second field counts pages: 25600 pages of 4096 bytes give 104857600 bytes, logged as 100.0
  // MB.
  return n == 2 ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

PageReleaseAfterSettle::PageReleaseAfterSettle()
    : release_([](SceneId scene) {
        const auto t0 = std::chrono::steady_clock::now();
        const engine::ReleasedPages released = engine::ReleaseProgramPages();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!released.ok) Log::Warning("[Memory] the read-only pages could not all be released");
        // The program itself is one of the objects, hence the minus one; the max keeps an empty
        // result from showing -1 libraries.
        Log::Info(fmt::format("[Memory] released the read-only pages of the program and {} libraries ({:.1f} MB in {} "
                              "ranges, {:.2f} ms) in scene {}",
                              std::max(0, released.objects - 1), static_cast<double>(released.bytes) / (1024.0 * 1024.0),
                              released.ranges, ms, SceneIdName(scene)));
      }) {}

void PageReleaseAfterSettle::Frame(bool settled, SceneId scene, std::chrono::steady_clock::time_point now) {
  if (!settled) {
    settledAt_.reset();
    return;
  }
  if (std::find(releasedIn_.begin(), releasedIn_.end(), scene) != releasedIn_.end()) return;
  // Set by the first settled frame and kept by later ones, so the five seconds must be unbroken.
  if (!settledAt_) settledAt_ = now;
  if (now - *settledAt_ < kAfterSettle) return;
  releasedIn_.push_back(scene);
  if (release_) release_(scene);
}
