// The real executable in an X11 window (Xvfb), played with xdotool's mouse: level 1's guided move
// (the apple of box 1 onto the free slot of box 0) is pressed, dragged and released on the window,
// and the game's log shows the triple it made. This proves the way from real window events to the
// drop. The slots' window points come from the same board built here at the window's size.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/src/board/controller/ControllerFixture.h"
#include "tests/support/ScriptedPlayer.h"

extern char** environ;

using namespace controller_test;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 540, kHeight = 960;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

// A child process with its output in files; ended (TERM, then KILL) when this goes.
class Child {
 public:
  Child(std::vector<std::string> argv, const std::vector<std::string>& env, const std::string& out,
        const std::string& err) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
      const std::string kv = *e;
      bool replaced = false;
      for (const std::string& mine : env) replaced |= kv.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
      if (!replaced) envs.push_back(kv);
    }
    envs.insert(envs.end(), env.begin(), env.end());
    std::vector<char*> a, e;
    for (std::string& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (std::string& s : envs) e.push_back(s.data());
    e.push_back(nullptr);
    if (posix_spawn(&pid_, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Child() { Stop(); }
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    return true;
  }
  void Stop() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 50 && Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (Running()) kill(pid_, SIGKILL);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Waits until the file holds the text; false after `seconds`.
bool WaitForText(const std::string& path, const std::string& text, double seconds, Child* alive = nullptr) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ReadAll(path).find(text) != std::string::npos) return true;
    if (alive && !alive->Running()) return ReadAll(path).find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace

TEST_F(ControllerTest, TheGameInAnX11WindowTakesLevelOnesGuidedMoveFromXdotoolsMouse) {
  ASSERT_TRUE(OnPath("Xvfb") && OnPath("xdotool")) << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";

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
  // A display of its own: Xvfb picks a free number and writes it to the file.
  const std::string displayFile = dir + "/display.txt";
  int fd = open(displayFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  Child xvfb({"/bin/sh", "-c", "exec Xvfb -displayfd " + std::to_string(fd) + " -screen 0 1280x1024x24 -nolisten tcp"}, {},
             dir + "/xvfb.out", dir + "/xvfb.err");
  close(fd);
  std::string display;
  for (int i = 0; i < 100 && display.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string text = ReadAll(displayFile);
    if (!text.empty() && text.back() == '\n') display = ":" + text.substr(0, text.size() - 1);
  }
  ASSERT_FALSE(display.empty()) << ReadAll(dir + "/xvfb.err");

  const std::string log = dir + "/game.err";
  Child game({GOODS_SORT_EXE, "--log", "--window", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--data-dir",
              dir + "/game"},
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
  xvfb.Stop();
}
