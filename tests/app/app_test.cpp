#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

namespace {

std::vector<nlohmann::ordered_json> ReadLines(const std::string& path) {
  std::vector<nlohmann::ordered_json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::ordered_json::parse(line));
  return out;
}

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

}  // namespace

// The game's analytics stay on the machine: the launch's events and user properties are appended
// to the analytics log in order, and the user-property file keeps set-once values across starts.
TEST(App, HeadlessStartsKeepTheirAnalyticsInTheDataFolder) {
  engine::testing::Harness h;
  const std::string data = h.dataDir() + "/game";
  ASSERT_EQ(RunGame("--headless --frames 300 --data-dir " + data), 0);
  const std::string log = data + "/analytics/analytics.log";
  const std::string props = data + "/analytics/user_properties.json";

  auto lines = ReadLines(log);
  std::vector<std::string> firstRun;
  for (const auto& l : lines) {
    if (l["source"] != "device") continue;
    const std::string kind = l["kind"];
    firstRun.push_back(kind == "event" ? "event " + l["name"].get<std::string>() : kind + " " + l["properties"].begin().key());
  }
  // First-run set-once properties, then the start's properties, then the launch event.
  const std::vector<std::string> expectedStart = {"user_set_once first_login_time", "user_set_once u_player_id",
                                                  "user_set_once u_device_model", "user_set_once cg_lanuage",
                                                  "user_set_once cg_install_data", "user_set_once cg_platform",
                                                  "user_set_once cg_country", "user_set_once cg_version_code_first",
                                                  "user_set_once cg_android_version"};
  auto at = std::search(firstRun.begin(), firstRun.end(), expectedStart.begin(), expectedStart.end());
  EXPECT_NE(at, firstRun.end());
  ASSERT_FALSE(firstRun.empty());
  EXPECT_EQ(firstRun.back(), "event launch_custom");
  const auto& launch = lines.back()["properties"];
  EXPECT_EQ(launch.begin().key(), "level_id");
  EXPECT_EQ(launch["playgame_count"], 1);
  EXPECT_EQ(launch["launch_mode"], "cold");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i]["seq"], lines[i - 1]["seq"]);

  const nlohmann::json first = ReadJson(props);
  EXPECT_EQ(first["u_open_times"], 1);
  ASSERT_TRUE(first.contains("first_login_time"));

  // A second start: the set properties move on, the launch is counted again.
  ASSERT_EQ(RunGame("--headless --frames 300 --data-dir " + data), 0);
  const nlohmann::json second = ReadJson(props);
  EXPECT_EQ(second["u_open_times"], 2);
  EXPECT_EQ(second["first_login_time"], first["first_login_time"]);
  EXPECT_EQ(ReadLines(log).back()["properties"]["playgame_count"], 2);

  // A start with the player's data gone sends the first-run set-once properties again; the file
  // keeps their first values while the set ones are overwritten.
  fs::remove(data + "/prefs.sqlite");
  fs::remove(data + "/prefs.sqlite-wal");
  fs::remove(data + "/prefs.sqlite-shm");
  ASSERT_EQ(RunGame("--headless --frames 300 --data-dir " + data), 0);
  int setOnceFirstLogins = 0;
  for (const auto& l : ReadLines(log))
    if (l["kind"] == "user_set_once" && l["properties"].contains("first_login_time")) ++setOnceFirstLogins;
  EXPECT_EQ(setOnceFirstLogins, 2);
  const nlohmann::json third = ReadJson(props);
  EXPECT_EQ(third["first_login_time"], first["first_login_time"]);
  EXPECT_EQ(third["u_open_times"], 1);
}

TEST(App, SecondInstanceOnADataFolderIsRefused) {
  engine::testing::Harness h;
  const std::string data = h.dataDir() + "/data";
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(GOODS_SORT_EXE, GOODS_SORT_EXE, "--headless", "--frames", "1000000", "--data-dir", data.c_str(), nullptr);
    _exit(127);
  }
  // The first instance holds the lock once its process id is in the lock file.
  const std::string lockFile = data + "/instance.lock";
  const std::string pid = std::to_string(first) + "\n";
  bool holding = false;
  for (int i = 0; i < 600 && !holding; ++i) {
    std::ifstream f(lockFile);
    std::string text((std::istreambuf_iterator<char>(f)), {});
    holding = text == pid;
    if (!holding) usleep(50'000);
  }
  ASSERT_TRUE(holding) << "the first instance never took the lock";

  const std::string out = h.dataDir() + "/second.log";
  std::string cmd = std::string(GOODS_SORT_EXE) + " --headless --frames 2 --data-dir " + data + " > " + out + " 2>&1";
  int rc = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1);
  std::ifstream log(out);
  std::string said((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(said.find("The game is already running with the data folder " + data + " (process " + std::to_string(first) + ")"),
            std::string::npos)
      << said;

  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  // Once the first has gone, the folder is free again.
  EXPECT_EQ(RunGame("--headless --frames 2 --data-dir " + data), 0);
}
