// The real executable in an X11 window (Xvfb), played with xdotool's mouse: level 1's guided move
// (the apple of box 1 onto the free slot of box 0) is pressed, dragged and released on the window,
// and the game's log shows the triple it made. This proves the way from real window events to the
// drop. The slots' window points come from the same board built here at the window's size.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/src/board/controller/ControllerFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScriptedPlayer.h"

using namespace controller_test;

namespace {

constexpr int kWidth = 540, kHeight = 960;

using testproc::Child;
using testproc::ReadAll;
using testproc::WaitForText;

}  // namespace

TEST_F(ControllerTest, TheGameInAnX11WindowTakesLevelOnesGuidedMoveFromXdotoolsMouse) {
  ASSERT_TRUE(testproc::OnPath("Xvfb") && testproc::OnPath("xdotool"))
      << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";

  // Where level 1's slots are in a window of that size: the board the game builds there.
  Screen(kWidth, kHeight);
  Start(Level(1));
  ASSERT_TRUE(harness->StepUntil([&] { return gc->State == GameState::Play && gc->AreAllBoxesIdle(); }, 600));
  ASSERT_GE(gc->Boxes.size(), 3u);
  testplay::ScriptedPlayer player(*harness, *gc);
  const std::optional<glm::vec2> from = player.SlotScreenPoint(gc->Boxes[1], 1);
  const std::optional<glm::vec2> to = player.SlotScreenPoint(gc->Boxes[0], 2);
  ASSERT_TRUE(from && to);
  ASSERT_EQ(gc->Boxes[1]->GetGoods(0, 1)->EntityName, "apple");
  ASSERT_EQ(gc->Boxes[0]->GetGoods(0, 2), nullptr);
  // Window points count from the top left.
  const glm::ivec2 a(int(from->x), kHeight - int(from->y)), b(int(to->x), kHeight - int(to->y));

  const std::string dir = harness->dataDir();
  const testproc::XvfbDisplay x(dir);
  ASSERT_FALSE(x.display().empty()) << ReadAll(dir + "/xvfb.out");
  const std::string display = x.display();

  const std::string log = dir + "/game.err";
  Child game(
      {GOODS_SORT_EXE, "--log", "--window", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--data-dir", dir + "/game"},
      {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}, dir + "/game.out", log);
  ASSERT_TRUE(WaitForText(log, "[Boot] first interactive frame: scene Game", 120, &game)) << ReadAll(log);
  EXPECT_NE(ReadAll(log).find("Window: driver x11"), std::string::npos) << "the game did not open an X11 window";
  // The boxes' entrance.
  std::this_thread::sleep_for(std::chrono::seconds(2));

  auto xdo = [&](const std::string& args) {
    const std::string cmd = "DISPLAY=" + display + " xdotool " + args + " >> " + dir + "/xdotool.out 2>&1";
    return std::system(cmd.c_str()) == 0;
  };
  const std::string window = "$(DISPLAY=" + display + " xdotool search --sync --name '^goods_sort$' | head -n 1)";
  auto at = [&](glm::ivec2 p) { return "mousemove --window " + window + " " + std::to_string(p.x) + " " + std::to_string(p.y); };
  ASSERT_TRUE(xdo(at(a)));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(xdo("mousedown 1"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (int i = 1; i <= 4; ++i) {
    ASSERT_TRUE(xdo(at(a + (b - a) * i / 4)));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(xdo("mouseup 1"));

  // The drop made the triple: the elimination's combo step is logged.
  EXPECT_TRUE(WaitForText(log, "连击1次！", 30, &game)) << ReadAll(dir + "/xdotool.out") << "\n" << ReadAll(log).substr(0, 4000);
  game.Stop();
}
