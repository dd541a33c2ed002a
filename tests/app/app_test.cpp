#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Window.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;

namespace {
int RunGame(const std::string& args) {
  std::string cmd = std::string(GOODS_SORT_EXE) + " " + args + " > /dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
}  // namespace

TEST(App, HeadlessRunWritesCaptureOfWindowSize) {
  engine::testing::Harness h;  // only for a temp folder (and Image loading)
  struct Case {
    std::string extra;
    int w, h;
  };
  const Case cases[] = {{"", 540, 960}, {"--window 320x240", 320, 240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra);
    std::string png = h.dataDir() + "/out_" + std::to_string(c.w) + ".png";
    std::string data = h.dataDir() + "/data_" + std::to_string(c.w);
    int rc = RunGame("--headless --frames 120 --capture " + png + " --data-dir " + data + " " + c.extra);
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(fs::exists(png));
    engine::Image img = engine::Image::LoadPng(png);
    EXPECT_EQ(img.width, c.w);
    EXPECT_EQ(img.height, c.h);
    EXPECT_TRUE(fs::exists(data + "/prefs.sqlite"));
  }
}

TEST(App, UnwritableCaptureFails) {
  engine::testing::Harness h;
  EXPECT_NE(RunGame("--headless --frames 2 --capture /proc/none/out.png --data-dir " + h.dataDir()), 0);
}
