#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Window.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "local_backend/LocalBackend.h"
#include "tests/app/KeptCapture.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {
int RunGame(const std::string& args) {
  std::string cmd = std::string(GOODS_SORT_EXE) + " " + args + " > /dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

struct GameRun {
  int rc = -1;
  std::string out, err;
};

using testproc::ReadAll;

// Runs the game with `env` (VAR=value ...) before it, keeping what it printed.
GameRun RunGameOutput(const std::string& args, const std::string& outBase, const std::string& env = "") {
  const std::string out = outBase + ".out", err = outBase + ".err";
  std::string cmd = env + " " + std::string(GOODS_SORT_EXE) + " " + args + " > " + out + " 2> " + err;
  const int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadAll(out), ReadAll(err)};
}

void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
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

// For the runs whose logs, stores and backend a case reads, not their pictures: a quarter of the
// default window halves a run's time on the software rasteriser.
const std::string kSmallWindow = "--window 270x480 ";

}  // namespace

// Online play out of the box: a fresh data folder logs in to the backend inside the game, whose
// state stays in the data folder, and the start's saves reach it; --backend names another server.
TEST(App, AFreshStartPlaysOnlineAgainstTheBackendInsideTheGameOrTheOneNamed) {
  engine::testing::Harness h;
  auto userIdOf = [](const std::string& data) {
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open(data + "/prefs.sqlite");
    return store ? store->GetString("Velmora_UserId") : std::string();
  };
  const std::string inside = h.dataDir() + "/inside";
  const GameRun run =
      RunGameOutput("--headless --log " + kSmallWindow + "--frames 330 --data-dir " + inside, h.dataDir() + "/inside_run");
  ASSERT_EQ(run.rc, 0) << run.err;
  EXPECT_NE((run.out + run.err).find("online play against the backend inside the game on 127.0.0.1:"), std::string::npos);
  const std::string userId = userIdOf(inside);
  ASSERT_FALSE(userId.empty()) << run.out << run.err;
  ASSERT_TRUE(fs::exists(inside + "/local_backend.db"));
  {
    local_backend::LocalBackend kept(inside + "/local_backend.db");
    EXPECT_TRUE(kept.UserExists(userId));
    EXPECT_TRUE(kept.UserData(userId).has_value()) << "the start's saves reached the backend";
  }

  local_backend::LocalBackend server;
  const int port = server.Start("127.0.0.1", 0);
  const std::string outside = h.dataDir() + "/outside";
  ASSERT_EQ(RunGame("--headless " + kSmallWindow + "--frames 330 --data-dir " + outside +
                    " --backend http://127.0.0.1:" + std::to_string(port)),
            0);
  const std::string named = userIdOf(outside);
  ASSERT_FALSE(named.empty());
  EXPECT_TRUE(server.UserExists(named));
  EXPECT_FALSE(fs::exists(outside + "/local_backend.db"));
  server.Stop();
}

// The game's analytics stay on the machine: the launch's events and user properties are appended
// to the analytics log in order, and the user-property file keeps set-once values across starts.
TEST(App, HeadlessStartsKeepTheirAnalyticsInTheDataFolder) {
  engine::testing::Harness h;
  const std::string data = h.dataDir() + "/game";
  ASSERT_EQ(RunGame("--headless " + kSmallWindow + "--frames 300 --data-dir " + data), 0);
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
  // The first run goes on into level 1: its entry follows the launch event.
  EXPECT_EQ(firstRun.back(), "event level_enter");
  auto launchEvent = [](const std::vector<nlohmann::ordered_json>& all) {
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->value("kind", "") == "event" && it->value("name", "") == "launch_custom") return *it;
    return nlohmann::ordered_json::object();
  };
  EXPECT_NE(std::find(firstRun.begin(), firstRun.end(), "event launch_custom"), firstRun.end());
  const nlohmann::ordered_json launch = launchEvent(lines)["properties"];
  EXPECT_EQ(launch.begin().key(), "level_id");
  EXPECT_EQ(launch["playgame_count"], 1);
  EXPECT_EQ(launch["launch_mode"], "cold");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i]["seq"], lines[i - 1]["seq"]);

  const nlohmann::json first = ReadJson(props);
  EXPECT_EQ(first["u_open_times"], 1);
  ASSERT_TRUE(first.contains("first_login_time"));

  // A second start: the set properties move on, the launch is counted again.
  ASSERT_EQ(RunGame("--headless " + kSmallWindow + "--frames 300 --data-dir " + data), 0);
  const nlohmann::json second = ReadJson(props);
  EXPECT_EQ(second["u_open_times"], 2);
  EXPECT_EQ(second["first_login_time"], first["first_login_time"]);
  EXPECT_EQ(launchEvent(ReadLines(log))["properties"]["playgame_count"], 2);

  // A start with the store gone but its backup there is the same player, restored.
  auto removeStore = [&] {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(data + "/prefs.sqlite" + suffix);
  };
  removeStore();
  ASSERT_EQ(RunGame("--headless " + kSmallWindow + "--frames 300 --data-dir " + data), 0);
  EXPECT_EQ(ReadJson(props)["u_open_times"], 3);
  EXPECT_EQ(launchEvent(ReadLines(log))["properties"]["playgame_count"], 3);

  // A start with the player's data gone, backups and all, sends the first-run set-once properties
  // again; the file keeps their first values while the set ones are overwritten.
  removeStore();
  for (const char* backup : {"/prefs.sqlite.bak", "/prefs.sqlite.bak.1"}) fs::remove(data + backup);
  ASSERT_EQ(RunGame("--headless " + kSmallWindow + "--frames 300 --data-dir " + data), 0);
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

TEST(App, BadOptionsPrintUsageAndExitTwo) {
  engine::testing::Harness h;
  struct Case {
    std::string args;
    int rc;
    std::string says;  // in the output (stdout for --help, stderr otherwise)
  };
  const std::string data = " --headless --data-dir " + h.dataDir() + "/d";
  const Case cases[] = {
      {"--frames -1", 2, "--frames: not a frame count"},
      {"--frames abc", 2, "--frames: not a frame count"},
      {"--frames", 2, "--frames needs a value"},
      {"--window 16384x16384", 2, "--window: not WxH"},
      {"--window 0x600", 2, "--window: not WxH"},
      {"--no-such-option", 2, "unknown option: --no-such-option"},
      {"--backend", 2, "--backend needs a value"},
      {"--backend ftp://host", 2, "--backend needs an address like http://127.0.0.1:8080"},
      {"level5", 2, "unexpected argument: level5"},
      {"--help", 0, "usage: goods_sort [options]"},
      {"--frames 0" + data, 0, "--frames 0: no frame was drawn"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const GameRun r = RunGameOutput(c.args, h.dataDir() + "/run" + std::to_string(n++));
    EXPECT_EQ(r.rc, c.rc);
    const std::string& text = c.args == "--help" ? r.out : r.err;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    if (c.rc == 2) {
      EXPECT_NE(r.err.find("usage: goods_sort"), std::string::npos);
    }
  }
}

TEST(App, MissingOrIncompleteAssetFolderIsAnErrorOnTheConsole) {
  engine::testing::Harness h;
  const fs::path partial = fs::path(h.dataDir()) / "partial";
  for (const char* folder : {"Resources", "settings", "templates"}) fs::create_directories(partial / folder);
  WriteFile(partial / "catalogue.json", R"({"AllAudios": [{"Name": "click", "Source": "audio/click.wav"}]})");
  const std::string args = "--headless --frames 2 --data-dir " + h.dataDir() + "/d";
  const GameRun missing = RunGameOutput(args, h.dataDir() + "/missing", "GAME_ASSETS_DIR=" + h.dataDir() + "/none");
  EXPECT_EQ(missing.rc, 1);
  EXPECT_NE(missing.err.find("asset folder is missing or incomplete"), std::string::npos) << missing.err;
  const GameRun incomplete = RunGameOutput(args, h.dataDir() + "/incomplete", "GAME_ASSETS_DIR=" + partial.string());
  EXPECT_EQ(incomplete.rc, 1);
  EXPECT_NE(incomplete.err.find("audio/click.wav (named by the catalogue) is missing"), std::string::npos)
      << incomplete.err;
}

// The first screen at four window shapes: the whole design is in view, so the title at the top of
// the view is drawn whatever the shape.
TEST(App, FirstScreenShowsTheTopOfTheViewAtAnyWindowShape) {
  engine::testing::Harness h;
  struct Shot {
    int w, h;
    int rc = -1;
    std::string png;
  };
  std::vector<Shot> shots = {{540, 960, -1, ""}, {1280, 720, -1, ""}, {800, 800, -1, ""}, {600, 900, -1, ""}};
  std::vector<std::thread> runs;
  for (auto& s : shots) {
    const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
    s.png = h.dataDir() + "/app_first_screen_" + size + ".png";
    runs.emplace_back([&s, size, data = h.dataDir() + "/data_" + size] {
      s.rc = RunGame("--headless --exit-when-interactive --frames 900 --window " + size + " --capture " + s.png +
                     " --data-dir " + data);
    });
  }
  for (auto& t : runs) t.join();
  for (const auto& s : shots) {
    SCOPED_TRACE(s.png);
    ASSERT_EQ(s.rc, 0);
    const engine::Image img = engine::Image::LoadPng(s.png);
    apptest::KeepCapture(s.png, fs::path(s.png).filename().string());
    ASSERT_EQ(img.width, s.w);
    ASSERT_EQ(img.height, s.h);
    // The design rectangle: 1080x1920 scaled by the smaller ratio, centred.
    const float scale = std::min(s.w / 1080.f, s.h / 1920.f);
    const int x0 = static_cast<int>((s.w - 1080 * scale) / 2), y0 = static_cast<int>((s.h - 1920 * scale) / 2);
    const int x1 = s.w - x0, yTop = y0 + static_cast<int>(200 * scale);
    // In the top band of the design, the title's glyphs stand out from the band's commonest colour.
    std::map<uint32_t, int> counts;
    auto key = [](glm::u8vec4 p) { return uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b; };
    for (int y = y0; y < yTop; ++y)
      for (int x = x0; x < x1; ++x) ++counts[key(img.At(x, y))];
    const uint32_t common = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                              return a.second < b.second;
                            })->first;
    const glm::ivec3 bg(common >> 16 & 255, common >> 8 & 255, common & 255);
    int ink = 0;
    for (int y = y0; y < yTop; ++y)
      for (int x = x0; x < x1; ++x) {
        const glm::u8vec4 p = img.At(x, y);
        if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 120) ++ink;
      }
    EXPECT_GT(ink, 30) << "no label drawn at the top of the view";
  }
}

// Developer mode from the real executable: the packaged setting (off) is overridden by the data
// folder's developer.json, and the external folders are read from inside the data folder.
TEST(App, DeveloperModeFromTheDataFolderReadsExternalFoldersThere) {
  engine::testing::Harness h;
  const fs::path on = fs::path(h.dataDir()) / "on", off = fs::path(h.dataDir()) / "off";
  WriteFile(on / "developer.json", R"({"developerMode": true})");
  for (const fs::path& d : {on, off}) WriteFile(d / "ExternalConfig" / "broken.json", "{ not json");
  const std::string common = "--headless --log --exit-when-interactive --frames 900 --data-dir ";
  // The sound library is asked for by name: without a sound card it must not print its own errors.
  GameRun r, plain;
  std::thread first([&] { r = RunGameOutput(common + on.string(), h.dataDir() + "/on", "SDL_AUDIODRIVER=alsa"); });
  std::thread second([&] { plain = RunGameOutput(common + off.string(), h.dataDir() + "/off"); });
  first.join();
  second.join();
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("[Boot] developer mode on"), std::string::npos);
  EXPECT_NE(r.err.find("文件名:broken"), std::string::npos) << "the external configuration was not read";
  EXPECT_TRUE(fs::is_directory(on / "ExternalPic"));
  EXPECT_FALSE(fs::exists(fs::path(h.dataDir()) / "ExternalConfig"));
  EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos);
  EXPECT_NE(r.err.find("[Frame] whole run:"), std::string::npos);

  ASSERT_EQ(plain.rc, 0) << plain.err;
  EXPECT_EQ(plain.err.find("developer mode on"), std::string::npos);
  EXPECT_EQ(plain.err.find("文件名:broken"), std::string::npos);
  EXPECT_FALSE(fs::exists(off / "ExternalPic"));
}

// A first start from an empty data folder goes into level 1: after 600 frames the capture shows its
// board, a band of shelves across the middle with the level's goods on them (red apples and cans,
// pink donuts), in front of the board's room, whose wall shows above and below it.
TEST(App, FirstStartCapturesLevelOnesBoardWithItsGoods) {
  engine::testing::Harness h;
  const std::string png = h.dataDir() + "/level1.png";
  ASSERT_EQ(RunGame("--headless --frames 600 --capture " + png + " --data-dir " + h.dataDir() + "/empty"), 0);
  const engine::Image img = engine::Image::LoadPng(png);
  apptest::KeepCapture(png, "level1.png");
  ASSERT_FALSE(img.empty());
  // The wall's warm pastel stripes (the shelves' cream backs are yellower, their rails darker).
  auto wall = [](glm::u8vec4 p) {
    return p.r > 225 && p.r >= p.g && p.g > p.b && p.r - p.b >= 15 && p.r - p.b <= 75 && p.g - p.b < 40;
  };
  // Above the room's window, under the top panel.
  EXPECT_TRUE(wall(img.At(img.width / 2, img.height * 9 / 50))) << "the wall above the board";
  // Below the board, above the wainscot and the entity guide's text panel.
  EXPECT_TRUE(wall(img.At(img.width / 2, img.height * 63 / 100))) << "the wall below the board";
  EXPECT_NE(img.At(img.width / 2, img.height * 9 / 50), img.At(img.width / 10, img.height * 9 / 50)) << "a picture, not a fill";
  // Rows of the middle band with no wall showing: the shelves.
  int shelfRows = 0, red = 0, pink = 0;
  for (int y = img.height / 4; y < img.height * 3 / 4; ++y) {
    int off = 0;
    for (int x = 0; x < img.width; ++x) {
      const glm::u8vec4 p = img.At(x, y);
      if (!wall(p)) ++off;
      if (p.r > 180 && p.g < 80 && p.b < 80) ++red;
      if (p.r > 200 && p.g > 130 && p.g < 200 && p.b > 170) ++pink;
    }
    if (off > img.width * 9 / 10) ++shelfRows;
  }
  EXPECT_GT(shelfRows, img.height / 20) << "no shelf band across the screen";
  EXPECT_LT(shelfRows, img.height / 2) << "the board fills the screen";
  // The goods are picture cards: the apples' red and the donuts' pink icing.
  EXPECT_GT(red, 200) << "apples";
  EXPECT_GT(pink, 25) << "donuts";
}

// Closing the game (the window's close, or SIGTERM, which the platform layer turns into the same
// quit) saves the player's store and its backup within half a second of the close, then ends
// cleanly. The leak scan that the sanitized build runs at exit is the sanitizer's own work and is
// left out (the other runs keep it).
TEST(App, ClosingSavesWithinHalfASecondThenEnds) {
  engine::testing::Harness h;
  const std::string data = h.dataDir() + "/closing";
  const std::string out = h.dataDir() + "/closing.out";
  pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, 1);
    dup2(file, 2);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(GOODS_SORT_EXE, GOODS_SORT_EXE, "--headless", "--log", "--frames", "100000000", "--data-dir", data.c_str(), nullptr);
    _exit(127);
  }
  bool interactive = false;
  for (int i = 0; i < 1200 && !interactive; ++i) {
    interactive = ReadAll(out).find("[Boot] first interactive frame") != std::string::npos;
    if (!interactive) usleep(50'000);
  }
  if (!interactive) kill(game, SIGKILL);
  ASSERT_TRUE(interactive) << ReadAll(out);
  usleep(500'000);  // the first level is under way

  const fs::path backup = data + "/prefs.sqlite.bak";
  const auto signalled = fs::file_time_type::clock::now();
  kill(game, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 5000 && (ended = waitpid(game, &status, WNOHANG)) == 0; ++i) usleep(2'000);
  if (ended == 0) kill(game, SIGKILL), waitpid(game, &status, 0);
  ASSERT_EQ(ended, game) << "the game did not end within ten seconds";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(out);
  // Saved on the way out: the store's backup was written after the close was asked for, and soon.
  ASSERT_TRUE(fs::exists(backup));
  const auto saved = fs::last_write_time(backup);
  EXPECT_GE(saved, signalled);
  EXPECT_LT(std::chrono::duration<double>(saved - signalled).count(), 0.5);
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open(data + "/prefs.sqlite");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("HasInit"), 1);
}
