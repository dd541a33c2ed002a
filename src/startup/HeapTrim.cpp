#include "src/startup/HeapTrim.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include <fmt/format.h>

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
  return n == 2 ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}
