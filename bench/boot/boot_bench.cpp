// The whole boot of the game program, from process start to its first interactive frame: a fresh
// data folder (ends in level 1) and a returning player on level 5 (ends on the main screen). Each
// iteration starts build/<preset>/bin/goods_sort headless with --exit-when-interactive and reports
// the wall time, the peak resident memory of the process, and the time the game itself logs for
// its first interactive frame, and our code's and the driver's time per frame over the run (the
// game's frame timers, on under --log). The boot includes its designed waits: the 0.6 s splash and the 3 s
// loading bar (BOOT_BENCH_COLD_SHADER_CACHE=1: each boot on an empty shader cache). Beside them, the
// game's resident memory on the home page (headless at 1080x1920, and in a 540x960 X11 window) and in
// level 40 (in that window, reached by clicks), by mapping; and our code's time per frame on the home page
// and in level 40 in that window, with the scenes and views the game keeps alive
// (BM_HomePageFrame, BM_Level40Frame).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

// The program measured: this build's, or another build's under BENCH_GOODS_SORT (a baseline run in
// turns with this one; its assets then come from GAME_ASSETS_DIR, or beside its bin/).
const char* GameExe() {
  static const std::string exe = [] {
    const char* v = std::getenv("BENCH_GOODS_SORT");
    return std::string(v && *v ? v : GOODS_SORT_EXE);
  }();
  return exe.c_str();
}
const char* GameAssets() {
  static const std::string dir = [] {
    const char* v = std::getenv("BENCH_GOODS_SORT");
    if (v && *v) return (fs::path(v).parent_path().parent_path() / "assets").string();
    return std::string(GAME_ASSETS);
  }();
  return dir.c_str();
}

struct Result {
  double wallSeconds = 0;
  double peakMb = 0;
  double loggedMs = -1;
  double ourCodeMs = 0, driverMs = 0;  // per frame, from the game's frame timers (wall)
  double ourCodeCpuMs = 0, driverCpuMs = 0;  // the same in the main thread's CPU time
  bool ok = false;
};

// Under BOOT_BENCH_COLD_SHADER_CACHE=1 each boot starts with an empty Mesa shader cache of its own
// (a new install's first boot); otherwise the boots share the driver's cache as a player's do.
bool ColdShaderCache() {
  const char* v = std::getenv("BOOT_BENCH_COLD_SHADER_CACHE");
  return v && std::string(v) == "1";
}

Result RunOnce(const std::string& dataDir) {
  const std::string logPath = dataDir + ".log";
  std::vector<std::string> args = {GameExe(), "--headless", "--log", "--exit-when-interactive",
                                   "--frames", "2000", "--data-dir", dataDir};
  Result r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("GAME_ASSETS_DIR", GameAssets(), 0);
    if (ColdShaderCache()) {
      const std::string cache = dataDir + ".shader-cache";
      fs::create_directories(cache);
      setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peakMb = usage.ru_maxrss / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::ifstream in(logPath);
  std::stringstream ss;
  ss << in.rdbuf();
  std::smatch m;
  std::string text = ss.str();
  if (std::regex_search(text, m, std::regex("first interactive frame: scene \\w+, frame \\d+, (\\d+) ms")))
    r.loggedMs = std::stod(m[1]);
  // The game's last line: "[Frame] whole run: N frames, our code W ms per frame (C ms of CPU), driver W ms
  // per frame (C ms of CPU)".
  if (std::regex_search(text, m,
                        std::regex("our code ([0-9.]+) ms per frame \\(([0-9.]+) ms of CPU\\), "
                                   "driver ([0-9.]+) ms per frame \\(([0-9.]+) ms of CPU\\)"))) {
    r.ourCodeMs = std::stod(m[1]);
    r.ourCodeCpuMs = std::stod(m[2]);
    r.driverMs = std::stod(m[3]);
    r.driverCpuMs = std::stod(m[4]);
  } else {
    r.ok = false;  // the figures are part of what this measures: a changed line must not read as 0
  }
  return r;
}

void Boot(benchmark::State& state, bool returning) {
  const fs::path root = fs::temp_directory_path() / ("boot_bench_" + std::to_string(getpid()));
  int run = 0;
  double peak = 0, logged = 0, ours = 0, driver = 0, oursCpu = 0, driverCpu = 0;
  for (auto _ : state) {
    std::string name = "d";
    name += std::to_string(run++);
    const std::string data = (root / name).string();
    fs::create_directories(data);
    if (returning) {
      auto store = engine::KeyValueStore::Open(data + "/prefs.sqlite");
      store->SetInt("HasInit", 1);
      store->SetInt("CurLevel", 5);
      store->Save();
    }
    Result r = RunOnce(data);
    if (!r.ok || r.loggedMs < 0) {
      state.SkipWithError(r.loggedMs < 0 ? "the game did not reach its first interactive frame"
                                          : "the game's frame-timer summary line was not found in its log");
      break;
    }
    state.SetIterationTime(r.wallSeconds);
    peak = std::max(peak, r.peakMb);
    logged += r.loggedMs;
    ours += r.ourCodeMs;
    driver += r.driverMs;
    oursCpu += r.ourCodeCpuMs;
    driverCpu += r.driverCpuMs;
  }
  state.counters["peak_rss_MB"] = peak;
  state.counters["logged_interactive_ms"] = benchmark::Counter(logged, benchmark::Counter::kAvgIterations);
  state.counters["our_code_ms"] = benchmark::Counter(ours, benchmark::Counter::kAvgIterations);
  state.counters["driver_ms"] = benchmark::Counter(driver, benchmark::Counter::kAvgIterations);
  state.counters["our_code_cpu_ms"] = benchmark::Counter(oursCpu, benchmark::Counter::kAvgIterations);
  state.counters["driver_cpu_ms"] = benchmark::Counter(driverCpu, benchmark::Counter::kAvgIterations);
  std::error_code ec;
  fs::remove_all(root, ec);
}

// Resident memory of a mapping class, from /proc/<pid>/smaps: the heap, other anonymous memory, the
// software rasteriser's LLVM and driver libraries, the game's executable, every other file.
struct Resident {
  double total = 0, heap = 0, anon = 0, llvm = 0, driver = 0, exe = 0, files = 0;
};
Resident ReadResident(pid_t pid) {
  Resident r;
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::string line, name;
  const std::regex header("^[0-9a-f]+-[0-9a-f]+ \\S+ \\S+ \\S+ \\S+\\s*(.*)$");
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, header)) {
      name = m[1];
      continue;
    }
    if (line.rfind("Rss:", 0) != 0) continue;
    const double mb = std::stod(line.substr(4)) / 1024.0;
    r.total += mb;
    if (name == "[heap]") r.heap += mb;
    else if (name.empty() || name[0] == '[' || name.find("(deleted)") != std::string::npos) r.anon += mb;
    else if (name.find("libLLVM") != std::string::npos) r.llvm += mb;
    else if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos) r.driver += mb;
    else if (name.find("goods_sort") != std::string::npos) r.exe += mb;
    else r.files += mb;
  }
  return r;
}

// The breakdown's counters, the total under `totalName`.
void Counters(benchmark::State& state, const Resident& r, const char* totalName) {
  state.counters[totalName] = r.total;
  state.counters["heap_MB"] = r.heap;
  state.counters["anon_MB"] = r.anon;
  state.counters["llvm_MB"] = r.llvm;
  state.counters["driver_MB"] = r.driver;
  state.counters["exe_MB"] = r.exe;
  state.counters["other_files_MB"] = r.files;
}

// A returning player on level 40 left on the main screen's home page for 1500 headless frames at
// 1080x1920: resident memory 8 s in (the boot and its loading bar done) and the run's peak (flat
// when they agree), and the peak's breakdown by mapping.
void BM_HomePageResident(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("resident_bench_" + std::to_string(getpid()));
  for (auto _ : state) {
    const std::string data = (root / "d").string();
    fs::remove_all(data);
    fs::create_directories(data);
    {
      auto store = engine::KeyValueStore::Open(data + "/prefs.sqlite");
      store->SetInt("HasInit", 1);
      store->SetInt("CurLevel", 40);
      store->Save();
    }
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      int fd = open((data + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("GAME_ASSETS_DIR", GameAssets(), 0);
      execl(GameExe(), GameExe(), "--headless", "--window", "1080x1920", "--frames", "1500", "--data-dir", data.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    Resident early, last;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      const Resident now = ReadResident(pid);
      if (now.total > last.total) last = now;
      // Headless frames are paced by the GPU only: roughly 300 frames after 20% of the run.
      if (early.total == 0 && std::chrono::steady_clock::now() - t0 > std::chrono::seconds(8)) early = now;
      usleep(200'000);
    }
    state.counters["resident_early_MB"] = early.total;
    Counters(state, last, "resident_peak_MB");
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WaitForText(const std::string& path, const std::string& text, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ReadText(path).find(text) != std::string::npos) return true;
    usleep(200'000);
  }
  return false;
}

// A returning player on level 40 in a 540x960 X11 window (Xvfb), as a player gets there: the home
// page, then (for the level) a click on Play and on the level-start popup's Play, an arrival popup in
// the way closed with Escape. The game runs with --log, so its frame timers write a summary line every
// few seconds. Needs Xvfb and xdotool.
class WindowGame {
 public:
  explicit WindowGame(const char* name)
      : root_(fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()))) {}
  ~WindowGame() {
    Stop();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static bool ToolsPresent() {
    return std::system("command -v Xvfb > /dev/null && command -v xdotool > /dev/null") == 0;
  }
  pid_t pid() const { return game_; }
  const std::string& log() const { return log_; }

  // Boots the game to its home page (the stored keys above keep most arrival popups away).
  bool StartOnHomePage() {
    const std::string data = (root_ / "d").string();
    log_ = data + ".log";
    fs::remove_all(root_);
    fs::create_directories(data);
    {
      auto store = engine::KeyValueStore::Open(data + "/prefs.sqlite");
      store->SetInt("HasInit", 1);
      store->SetInt("CurLevel", 40);
      store->SetInt("Life", 5);
      // The level chests are claimed and the one-time offers seen, so fewer popups queue up.
      store->SetInt("LvChestClaimLv", 40);
      for (const char* key : {"DisablePopChest", "HasPopEndless", "SeasonPopState", "LavaHasPopped", "HasPopChristmasGift"})
        store->SetInt(key, 1);
      store->Save();
    }
    const std::string displayFile = (root_ / "display").string();
    xvfb_ = fork();
    if (xvfb_ == 0) {
      const int fd = open(displayFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const std::string fdText = std::to_string(fd);
      const int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 1);
      dup2(devnull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "800x1000x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 100 && display_.empty(); ++i) {
      usleep(100'000);
      const std::string text = ReadText(displayFile);
      if (!text.empty() && text.back() == '\n') display_ = ":" + text.substr(0, text.size() - 1);
    }
    if (display_.empty()) return false;
    game_ = fork();
    if (game_ == 0) {
      int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("GAME_ASSETS_DIR", GameAssets(), 0);
      execl(GameExe(), GameExe(), "--log", "--window", "540x960", "--data-dir", data.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!WaitForText(log_, "[Boot] first interactive frame", 180)) return false;
    sleep(4);
    return true;
  }

  // From the home page into the level.
  bool EnterLevel() {
    for (int attempt = 0; attempt < 10; ++attempt) {
      Click(540, 1500);  // the home page's Play
      sleep(3);
      Click(340, 1516);  // the level-start popup's Play
      if (WaitForText(log_, "SceneSwitcher: in scene Game", 8)) return true;
      Escape();  // an arrival popup was in the way
      sleep(3);
    }
    return false;
  }

  void Stop() {
    if (game_ > 0) {
      kill(game_, SIGTERM);
      waitpid(game_, nullptr, 0);
      game_ = -1;
    }
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
      xvfb_ = -1;
    }
  }

 private:
  // The window is 540x960: a design point (1080x1920) is half its value in pixels.
  std::string Xdo() const { return "DISPLAY=" + display_ + " xdotool "; }
  std::string Window() const { return "$(" + Xdo() + "search --pid " + std::to_string(game_) + " | tail -1)"; }
  void Click(int x, int y) const {
    (void)std::system((Xdo() + "mousemove --window " + Window() + " " + std::to_string(x / 2) + " " + std::to_string(y / 2) +
                       " click 1 > /dev/null 2>&1")
                          .c_str());
  }
  void Escape() const { (void)std::system((Xdo() + "key --window " + Window() + " Escape > /dev/null 2>&1").c_str()); }

  fs::path root_;
  std::string log_, display_;
  pid_t xvfb_ = -1, game_ = -1;
};

// Resident memory in the 540x960 window 10 s after reaching the home page, or level 40.
void WindowResident(benchmark::State& state, bool level) {
  if (!WindowGame::ToolsPresent()) {
    state.SkipWithError("Xvfb and xdotool are needed");
    return;
  }
  for (auto _ : state) {
    WindowGame game(level ? "level40_bench" : "home_window_bench");
    if (!game.StartOnHomePage() || (level && !game.EnterLevel())) {
      state.SkipWithError("the game did not reach the scene; see the game's log");
      break;
    }
    sleep(10);
    Counters(state, ReadResident(game.pid()), "resident_MB");
  }
}
void BM_HomePageWindowResident(benchmark::State& state) { WindowResident(state, false); }
void BM_Level40Resident(benchmark::State& state) { WindowResident(state, true); }

// The game's frame-timer summary lines ("[Frame] N frames, ... | our code W/M, cpu C | driver W/M,
// cpu C | idle I") written after `from` in the log: our code's wall and CPU mean, the driver's.
struct FrameSummary {
  int lines = 0;
  double ourWall = 0, ourCpu = 0, ourMax = 0, driverWall = 0, driverCpu = 0, update = 0, updateCpu = 0;
};
FrameSummary ReadFrameSummaries(const std::string& text, size_t from) {
  FrameSummary s;
  const std::regex line(
      "\\[Frame\\] \\d+ frames, [^\\n]* update ([0-9.]+)/[0-9.]+ \\(([0-9.]+)\\)[^\\n]*\\| our code ([0-9.]+)/([0-9.]+), cpu "
      "([0-9.]+) \\| driver ([0-9.]+)/[0-9.]+, cpu ([0-9.]+)");
  for (auto it = std::sregex_iterator(text.begin() + static_cast<long>(from), text.end(), line); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    ++s.lines;
    s.update += std::stod(m[1]);
    s.updateCpu += std::stod(m[2]);
    s.ourWall += std::stod(m[3]);
    s.ourMax = std::max(s.ourMax, std::stod(m[4]));
    s.ourCpu += std::stod(m[5]);
    s.driverWall += std::stod(m[6]);
    s.driverCpu += std::stod(m[7]);
  }
  if (s.lines > 0)
    for (double* v : {&s.ourWall, &s.ourCpu, &s.driverWall, &s.driverCpu, &s.update, &s.updateCpu}) *v /= s.lines;
  return s;
}

// Our code's time per frame in the game as the player runs it, with every view the game keeps alive:
// the home page, or level 40's board and HUD, each for 30 s after a settling pause, in the frame
// timers' 5 s summaries (their means, averaged).
void GameFrame(benchmark::State& state, bool level) {
  if (!WindowGame::ToolsPresent()) {
    state.SkipWithError("Xvfb and xdotool are needed");
    return;
  }
  for (auto _ : state) {
    WindowGame game(level ? "level40_frame_bench" : "home_frame_bench");
    if (!game.StartOnHomePage() || (level && !game.EnterLevel())) {
      state.SkipWithError("the game did not reach the scene; see the game's log");
      break;
    }
    sleep(6);
    const size_t from = ReadText(game.log()).size();
    sleep(31);
    const FrameSummary s = ReadFrameSummaries(ReadText(game.log()), from);
    if (s.lines == 0) {
      state.SkipWithError("no frame-timer summary in the game's log");
      break;
    }
    const std::pair<const char*, double> figures[] = {
        {"our_code_ms", s.ourWall}, {"our_cpu_ms", s.ourCpu},          {"our_code_max_ms", s.ourMax},
        {"ms_update", s.update},    {"cpu_update", s.updateCpu},        {"driver_ms", s.driverWall},
        {"driver_cpu_ms", s.driverCpu}, {"summaries", double(s.lines)}};
    for (const auto& [name, value] : figures) state.counters[name] = value;
  }
}
void BM_HomePageFrame(benchmark::State& state) { GameFrame(state, false); }
void BM_Level40Frame(benchmark::State& state) { GameFrame(state, true); }

void BM_BootFreshInstall(benchmark::State& state) { Boot(state, false); }
void BM_BootReturningPlayer(benchmark::State& state) { Boot(state, true); }

}  // namespace

BENCHMARK(BM_BootFreshInstall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BootReturningPlayer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HomePageResident)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HomePageWindowResident)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Level40Resident)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HomePageFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Level40Frame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
