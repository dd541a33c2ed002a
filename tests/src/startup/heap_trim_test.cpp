// The heap is handed back once per settled scene switch, never while one runs.
#include <gtest/gtest.h>

#include <chrono>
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

TEST(PageReleaseAfterSettle, ReleasesOncePerSceneAfterItHasSettled) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point t0{};
  const auto at = [&](double s) { return t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s)); };
  std::vector<std::pair<SceneId, double>> released;
  double now = 0;
  PageReleaseAfterSettle release([&](SceneId scene) { released.emplace_back(scene, now); });
  // Settled in Main from 0 s; a switch at 3 s starts the wait again, so Main is released at 9 s.
  for (now = 0; now < 3; now += 0.5) release.Frame(true, SceneId::Main, at(now));
  release.Frame(false, SceneId::Main, at(3));
  for (now = 4; now < 12; now += 0.5) release.Frame(true, SceneId::Main, at(now));
  // The switch to Game ends at 12 s: released at 17 s; back in Main and in Game later: nothing more.
  release.Frame(false, SceneId::Main, at(11.5));
  for (now = 12; now < 20; now += 0.5) release.Frame(true, SceneId::Game, at(now));
  for (now = 20; now < 30; now += 0.5) release.Frame(true, SceneId::Main, at(now));
  for (now = 30; now < 40; now += 0.5) release.Frame(true, SceneId::Game, at(now));
  const std::vector<std::pair<SceneId, double>> expected = {{SceneId::Main, 9.0}, {SceneId::Game, 17.0}};
  EXPECT_EQ(released, expected);
}
