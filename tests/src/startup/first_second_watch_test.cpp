// The first second after a scene switch: its slow frames and its closing line.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "src/startup/FirstSecondWatch.h"
#include "tests/support/LogCapture.h"

namespace {
using Clock = FirstSecondWatch::Clock;
using std::chrono::milliseconds;

struct Step {
  int atMs;  // when the frame before was seen, from the start
  double frameMs;
  bool switching;
};

TEST(FirstSecondWatch, LogsTheSlowFramesOfTheSecondAfterEachSwitch) {
  LogCapture log;
  FirstSecondWatch watch;
  const Clock::time_point t0{};
  const std::vector<Step> steps = {
      {0, 120, false},     // before any switch: not watched
      {10, 200, true},     // the switch's own frames
      {20, 90, true},
      {30, 80, false},     // the frame the switch ended in: the second starts after it
      {50, 20, false},     // frame 1
      {70, 46.5, false},   // frame 2: slow
      {90, 33, false},     // frame 3: at the limit, not over it
      {1040, 40, false},   // frame 4: slow, and the second is over
      {1060, 90, false},   // after the second: not watched
  };
  for (const Step& s : steps) watch.Frame(s.frameMs, 1.5, s.frameMs - 1.5, s.switching, "Game", t0 + milliseconds(s.atMs));
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             "[Frame] first second in scene Game: frame 2 took 46.5 ms (our code 1.5, driver 45.0)",
                             "[Frame] first second in scene Game: frame 4 took 40.0 ms (our code 1.5, driver 38.5)",
                             "[Frame] first second in scene Game: 4 frames, longest 46.5 ms, 2 over 33 ms",
                         }));
  EXPECT_FALSE(watch.watching());

  // A switch during the second ends it without its line; the next scene gets a second of its own.
  log.Clear();
  watch.Frame(10, 1, 9, true, "Game", t0 + milliseconds(2000));
  watch.Frame(10, 1, 9, false, "Main", t0 + milliseconds(2010));
  watch.Frame(10, 1, 9, false, "Main", t0 + milliseconds(2030));
  EXPECT_TRUE(watch.watching());
  watch.Frame(10, 1, 9, true, "Main", t0 + milliseconds(2050));
  watch.Frame(10, 1, 9, false, "Game", t0 + milliseconds(2060));
  watch.Frame(12, 1, 11, false, "Game", t0 + milliseconds(3100));
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"[Frame] first second in scene Game: 1 frames, longest 12.0 ms, 0 over 33 ms"}));
}

}  // namespace
