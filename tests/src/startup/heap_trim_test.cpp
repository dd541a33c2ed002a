// The heap is handed back once per settled scene switch, never while one runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/startup/HeapTrim.h"

TEST(HeapTrimAfterSwitch, TrimsOnceEachSwitchHasSettled) {
  constexpr int kSettle = HeapTrimAfterSwitch::kSettleFrames;
  struct Case {
    const char* name;
    // Runs of frames: switching (true) or not, and how many.
    std::vector<std::pair<bool, int>> frames;
    std::vector<int> trimmedAt;  // the frames (from 0) that ended with a trim
  };
  const Case cases[] = {
      {"no switch, no trim", {{false, 3 * kSettle}}, {}},
      {"after a switch, once", {{false, 5}, {true, 10}, {false, 3 * kSettle}}, {15 + kSettle - 1}},
      {"a switch that starts again before it settles waits for the second",
       {{true, 4}, {false, kSettle - 1}, {true, 2}, {false, 2 * kSettle}},
       {4 + (kSettle - 1) + 2 + kSettle - 1}},
      {"two settled switches, two trims",
       {{true, 1}, {false, kSettle}, {true, 1}, {false, kSettle}},
       {kSettle, 2 * kSettle + 1}},
      {"still switching at the end", {{true, 3 * kSettle}}, {}},
  };
  for (const Case& c : cases) {
    int frame = 0;
    std::vector<int> trims;
    HeapTrimAfterSwitch trim([&] { trims.push_back(frame); });
    for (auto [switching, n] : c.frames)
      for (int i = 0; i < n; ++i, ++frame) trim.Frame(switching);
    EXPECT_EQ(trims, c.trimmedAt) << c.name;
  }
}

TEST(HeapTrimAfterSwitch, ReadsTheResidentSize) {
  // The default trim logs the resident size before and after; it reads the process's own.
  EXPECT_GT(HeapTrimAfterSwitch::ResidentBytes(), 1u << 20);
}
