// The whole boot of the game program, from process start to its first interactive frame: a fresh
// data folder (ends in level 1) and a returning player on level 5 (ends on the main screen). Each
// iteration starts build/<preset>/bin/goods_sort headless with --exit-when-interactive and reports
// the wall time, the peak resident memory of the process, and the time the game itself logs for
// its first interactive frame, and our code's and the driver's time per frame over the run (the
// game's frame timers, on under --log). The boot includes its designed waits: the 0.6 s splash and the 3 s
// loading bar.
#include <benchmark/benchmark.h>

#include <fcntl.h>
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
#include <vector>

#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  double wallSeconds = 0;
  double peakMb = 0;
  double loggedMs = -1;
  double ourCodeMs = 0, driverMs = 0;  // per frame, from the game's frame timers
  bool ok = false;
};

Result RunOnce(const std::string& dataDir) {
  const std::string logPath = dataDir + ".log";
  std::vector<std::string> args = {GOODS_SORT_EXE, "--headless", "--log", "--exit-when-interactive",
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
    setenv("GAME_ASSETS_DIR", GAME_ASSETS, 0);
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
  if (std::regex_search(text, m, std::regex("our code ([0-9.]+) ms per frame, driver ([0-9.]+) ms per frame"))) {
    r.ourCodeMs = std::stod(m[1]);
    r.driverMs = std::stod(m[2]);
  }
  return r;
}

void Boot(benchmark::State& state, bool returning) {
  const fs::path root = fs::temp_directory_path() / ("boot_bench_" + std::to_string(getpid()));
  int run = 0;
  double peak = 0, logged = 0, ours = 0, driver = 0;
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
      state.SkipWithError("the game did not reach its first interactive frame");
      break;
    }
    state.SetIterationTime(r.wallSeconds);
    peak = std::max(peak, r.peakMb);
    logged += r.loggedMs;
    ours += r.ourCodeMs;
    driver += r.driverMs;
  }
  state.counters["peak_rss_MB"] = peak;
  state.counters["logged_interactive_ms"] = benchmark::Counter(logged, benchmark::Counter::kAvgIterations);
  state.counters["our_code_ms"] = benchmark::Counter(ours, benchmark::Counter::kAvgIterations);
  state.counters["driver_ms"] = benchmark::Counter(driver, benchmark::Counter::kAvgIterations);
  std::error_code ec;
  fs::remove_all(root, ec);
}

void BM_BootFreshInstall(benchmark::State& state) { Boot(state, false); }
void BM_BootReturningPlayer(benchmark::State& state) { Boot(state, true); }

}  // namespace

BENCHMARK(BM_BootFreshInstall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BootReturningPlayer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
