// Ending the game: SIGTERM, or the window's close button, saves the player's store and its backup
// and the process is gone within half a second, in a level and on the home page, with the backend
// inside the game running.
//
// The time counted is the process's own: the wall time from the close to the process's end less
// what it waited for a CPU. Every thread of the game (and of the X server) is sampled from /proc
// while it ends: the main thread's run-queue wait is subtracted and, while the main thread was
// blocked, the longest wait of one other thread (one it joins, a renderer's whose frame it waits
// for, or the X server's). The half second is lengthened only by what the disk takes: the time the
// main thread slept on it (uninterruptible sleep in the file system and block layer: its syncs
// waiting behind other processes' writes), or, if more, the time a probe's synced writes in the same
// folder took during the close, for as many as a close makes. A busy machine stretches a close by
// about those and no more, so the check holds at any load without a margin that would also hide a
// slow stop (a wait on a thread, a timer or the network is a sleep of another kind, and counts); a
// failure says where the main thread slept and which threads waited. The sanitized build's
// exit-time leak scan is the sanitizer's work, not the game's: the runs here switch it off
// (ASAN_OPTIONS).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "tests/app/XCloseButton.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;
using testproc::Child;

constexpr double kCloseSeconds = 0.5;

using testproc::ReadAll;

// What the disk adds to a close: while it runs, a thread of the test makes small synced writes in
// the same folder, one after another; as many of them as a close makes (the store's save and its
// backup, the backend's database), at their mean time, are what the close may have waited for the
// disk, which other processes' writes slow down. Like the close's writes (a log's new pages, a new
// backup file, a log cut back), each one lengthens the file, so that its sync also commits the file
// system's journal, and the file is cut back to nothing every few writes.
constexpr int kSyncsOfAClose = 8;
class DiskProbe {
 public:
  explicit DiskProbe(const std::string& folder) : path_(folder + "/sync-probe") {
    thread_ = std::thread([this] { Run(); });
  }
  ~DiskProbe() { Stop(); }
  // Stops (after the write under way) and gives the seconds of a close's syncs.
  double Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return syncs_ > 0 ? total_ / syncs_ * kSyncsOfAClose : 0;
  }

 private:
  void Run() {
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    const std::vector<char> page(4096, 'x');
    // At least one write, however quickly the close ends.
    do {
      const auto start = Clock::now();
      if (syncs_ % 16 == 0 && ftruncate(fd, 0) != 0) break;
      if (pwrite(fd, page.data(), page.size(), static_cast<off_t>(syncs_ % 16) * 4096) < 0 || fdatasync(fd) != 0) break;
      total_ += std::chrono::duration<double>(Clock::now() - start).count();
      ++syncs_;
    } while (!stop_);
    close(fd);
    unlink(path_.c_str());
  }

  std::string path_;
  std::atomic<bool> stop_{false};
  double total_ = 0;
  int syncs_ = 0;
  std::thread thread_;
};

// The threads' figures while the game ends, read from /proc every two milliseconds: how long each
// thread ran and waited on a run queue (/proc/<pid>/task/<tid>/schedstat, a thread's figures being
// those of its last sample) and where the main thread slept.
struct ThreadFigures {
  std::string name;
  double ran = 0, waited = 0;  // during the close
  double endedAt = -1;         // seconds after the close; -1 when it outlasted the sampling
};
struct CloseFigures {
  double mainRan = 0, mainWaited = 0;
  std::vector<ThreadFigures> others;          // the game's other threads and the X server's
  std::map<std::string, double> mainSleptIn;  // seconds the main thread slept, by kernel wait place
  double mainOnTheDisk = 0;                   // of which in uninterruptible sleep: the disk's
};

class ThreadSampler {
 public:
  // `game` is the game's process (its main thread has the same id); `helpers` are processes it may
  // wait for (the X server).
  ThreadSampler(pid_t game, std::vector<pid_t> helpers) : game_(game) {
    pids_.push_back(game);
    pids_.insert(pids_.end(), helpers.begin(), helpers.end());
    Sample(0);
    first_ = last_;
    thread_ = std::thread([this] { Run(); });
  }
  ~ThreadSampler() { Stop(); }
  // Stops sampling (once more, for the ended process's figures) and gives the close's figures.
  CloseFigures Stop() {
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
      Sample(Seconds());
    }
    CloseFigures f;
    for (const auto& [tid, now] : last_) {
      const auto was = first_.find(tid);
      const double ran = now.ran - (was != first_.end() ? was->second.ran : 0);
      const double waited = now.waited - (was != first_.end() ? was->second.waited : 0);
      if (tid == game_) f.mainRan = ran, f.mainWaited = waited;
      else f.others.push_back({now.name, ran, waited, now.endedAt});
    }
    f.mainSleptIn = sleptIn_;
    f.mainOnTheDisk = onTheDisk_;
    return f;
  }

 private:
  struct Task {
    std::string name;
    double ran = 0, waited = 0, endedAt = -1;
    char state = '?';
  };
  static std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
  }
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  void Sample(double at) {
    std::set<pid_t> seen;
    for (const pid_t pid : pids_) {
      std::error_code ec;
      for (const fs::directory_entry& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        const std::string dir = e.path().string();
        std::istringstream figures(FirstLine(dir + "/schedstat"));
        long long ran = 0, waited = 0;
        if (!(figures >> ran >> waited)) continue;
        const pid_t tid = std::atoi(e.path().filename().c_str());
        Task& t = last_[tid];
        if (t.name.empty()) t.name = (pid == game_ ? "" : "X server's ") + FirstLine(dir + "/comm");
        t.ran = static_cast<double>(ran) / 1e9;
        t.waited = static_cast<double>(waited) / 1e9;
        if (tid == game_) {
          const std::string stat = FirstLine(dir + "/stat");
          const size_t name = stat.rfind(')');
          t.state = name != std::string::npos && name + 2 < stat.size() ? stat[name + 2] : '?';
        }
        seen.insert(tid);
      }
    }
    for (auto& [tid, t] : last_)
      if (!seen.count(tid) && t.endedAt < 0) t.endedAt = at;
  }
  void Run() {
    double before = 0;
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const double at = Seconds();
      Sample(at);
      const auto main = last_.find(game_);
      if (main != last_.end() && (main->second.state == 'S' || main->second.state == 'D')) {
        const std::string place = FirstLine("/proc/" + std::to_string(game_) + "/wchan");
        sleptIn_[place.empty() || place == "0" ? std::string("?") : place] += at - before;
        if (main->second.state == 'D') onTheDisk_ += at - before;
      }
      before = at;
    }
  }

  const pid_t game_;
  std::vector<pid_t> pids_;
  std::map<pid_t, Task> first_, last_;
  std::map<std::string, double> sleptIn_;
  double onTheDisk_ = 0;
  const Clock::time_point start_ = Clock::now();
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The seconds of a close that were the machine's CPUs' and not the game's: the main thread's own
// wait on a run queue and, for no longer than it was blocked otherwise than on the disk (neither
// running nor waiting), the longest wait of one other thread. Further threads' waits are left out, so a close held up by several
// threads in turn is counted short, never long.
double WaitedForCpu(const CloseFigures& f, double wall) {
  double longestOther = 0;
  for (const ThreadFigures& t : f.others) longestOther = std::max(longestOther, t.waited);
  const double mainBlocked = std::max(0.0, wall - f.mainRan - f.mainWaited - f.mainOnTheDisk);
  return f.mainWaited + std::min(mainBlocked, longestOther);
}

std::string Describe(const CloseFigures& f) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(3);
  s << "main thread: ran " << f.mainRan << " s, waited " << f.mainWaited << " s for a CPU; slept in";
  for (const auto& [place, seconds] : f.mainSleptIn)
    if (seconds >= 0.005) s << " " << place << " " << seconds << " s";
  std::vector<ThreadFigures> others = f.others;
  std::sort(others.begin(), others.end(), [](const ThreadFigures& a, const ThreadFigures& b) { return a.waited > b.waited; });
  s << "\nthe other threads that waited longest for a CPU:";
  for (size_t i = 0; i < others.size() && i < 5; ++i) {
    s << "\n  " << others[i].name << ": waited " << others[i].waited << " s, ran " << others[i].ran << " s, ";
    if (others[i].endedAt >= 0) s << "ended " << others[i].endedAt << " s after the close";
    else s << "outlasted the game's end";
  }
  const ThreadFigures* last = nullptr;
  for (const ThreadFigures& t : f.others)
    if (t.name.rfind("X server's ", 0) != 0 && (!last || t.endedAt > last->endedAt)) last = &t;
  if (last) s << "\nthe game's last thread to end beside the main one: " << last->name << ", at " << last->endedAt << " s";
  return s.str();
}

// A data folder whose player is past the first levels and not in one: the game opens on the home
// page.
void PlayerOnTheHomePage(const fs::path& dir) {
  fs::create_directories(dir);
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open((dir / "prefs.sqlite").string());
  ASSERT_TRUE(store);
  store->SetInt("HasInit", 1);
  store->SetInt("CurLevel", 5);
  store->SetInt("Life", 5);
  store->SetInt("HasBuyNewbieGift", 1);
  store->Save();
}

struct Place {
  const char* name;
  const char* scene;  // of the first interactive frame
  bool returningPlayer;
};
const Place kPlaces[] = {{"level", "Game", false}, {"home", "Main", true}};

// How a case closes the game: made once the game is up (a window to find), then timed.
using Closer = std::function<std::function<void()>(const Child&)>;

// Starts the game on `data` (made for the place), waits until the player can use it, closes it
// and checks the save and the end against the half second. `helpers` are processes the game's end
// may wait for (the X server).
void CloseAndCheck(const Place& place, const std::string& data, const std::string& out, std::vector<std::string> argv,
                   const std::vector<std::string>& env, const std::vector<pid_t>& helpers, const Closer& closer) {
  SCOPED_TRACE(place.name);
  if (place.returningPlayer) {
    PlayerOnTheHomePage(data);
    if (::testing::Test::HasFatalFailure()) return;
  }
  argv.insert(argv.begin(), GOODS_SORT_EXE);
  for (const char* a : {"--log", "--frames", "100000000", "--data-dir"}) argv.push_back(a);
  argv.push_back(data);
  // The sound driver a player's machine picks, not the tests' dummy one.
  std::vector<std::string> environment = env;
  environment.push_back("SDL_AUDIODRIVER");
  environment.push_back("ASAN_OPTIONS=detect_leaks=0");
  Child game(argv, environment, out);
  ASSERT_GT(game.pid(), 0);
  ASSERT_TRUE(testproc::WaitForText(out, std::string("[Boot] first interactive frame: scene ") + place.scene, 120, &game))
      << ReadAll(out);
  // The place under way: the level's boxes in, the home page's opening done, the backend's
  // connections open.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_FALSE(game.Ended()) << ReadAll(out);
  const std::function<void()> close = closer(game);
  ASSERT_TRUE(close) << ReadAll(out);

  DiskProbe diskProbe(data);
  ThreadSampler threads(game.pid(), helpers);
  const auto asked = fs::file_time_type::clock::now();
  const auto start = Clock::now();
  close();
  while (!game.Ended() && Clock::now() - start < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const CloseFigures figures = threads.Stop();
  // The disk's part: what the close itself slept on it, or, if more, what the probe's syncs took.
  const double probed = diskProbe.Stop();
  const double disk = std::max(probed, figures.mainOnTheDisk);
  const bool ended = game.Ended();
  const int status = game.Reap();
  ASSERT_TRUE(ended) << "the game did not end within ten seconds\n" << Describe(figures) << "\n" << ReadAll(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(out);

  const double waitedForCpu = WaitedForCpu(figures, wall);
  const double own = wall - waitedForCpu;
  std::printf(
      "%s: ended %.3f s after the close, %.3f s of it waiting for a CPU, %.3f s on the disk (the probe's syncs "
      "took %.3f s)\n",
      place.name, wall, waitedForCpu, figures.mainOnTheDisk, probed);
  EXPECT_LT(own, kCloseSeconds + disk) << "ended " << wall << " s after the close, of which " << waitedForCpu
                                       << " s waiting for a CPU and " << figures.mainOnTheDisk
                                       << " s on the disk (the probe's syncs took " << probed << " s)\n"
                                       << Describe(figures) << "\n"
                                       << ReadAll(out);

  // Saved on the way out, before the end: the store's backup was written after the close (the file
  // system's clock is coarse, by a few milliseconds) and before the process ended.
  const fs::path backup = data + "/prefs.sqlite.bak";
  ASSERT_TRUE(fs::exists(backup));
  const auto saved = fs::last_write_time(backup);
  EXPECT_GE(saved, asked - std::chrono::milliseconds(10));
  EXPECT_LE(std::chrono::duration<double>(saved - asked).count(), wall);
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::Open(data + "/prefs.sqlite");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("HasInit"), 1);
  EXPECT_EQ(store->GetInt("CurLevel"), place.returningPlayer ? 5 : 1);
}

}  // namespace

TEST(App, ASignalEndsTheGameWithinHalfASecondSavingFirst) {
  engine::testing::Harness h;
  for (const Place& place : kPlaces)
    CloseAndCheck(place, h.dataDir() + "/" + place.name, h.dataDir() + "/" + place.name + ".out",
                  {"--headless", "--window", "270x480"}, {}, {},
                  [](const Child& game) { return [pid = game.pid()] { kill(pid, SIGTERM); }; });
}

TEST(App, TheWindowsCloseButtonEndsTheGameWithinHalfASecondSavingFirst) {
  ASSERT_TRUE(testproc::OnPath("Xvfb") && testproc::OnPath("xdotool"))
      << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";
  engine::testing::Harness h;
  const std::string dir = h.dataDir();
  const testproc::XvfbDisplay x(dir);
  ASSERT_FALSE(x.display().empty()) << ReadAll(dir + "/xvfb.out");
  const std::string display = x.display();

  for (const Place& place : kPlaces)
    CloseAndCheck(place, dir + "/" + place.name, dir + "/" + place.name + ".out", {"--window", "270x480"},
                  {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11"}, {x.pid()}, [&](const Child& game) -> std::function<void()> {
                    // The game's window, as a window manager knows it.
                    const std::string cmd = "DISPLAY=" + display + " xdotool search --pid " + std::to_string(game.pid()) +
                                            " 2> /dev/null | tail -n 1";
                    unsigned long window = 0;
                    if (FILE* p = popen(cmd.c_str(), "r")) {
                      char line[64] = {};
                      if (fgets(line, sizeof line, p)) window = std::strtoul(line, nullptr, 10);
                      pclose(p);
                    }
                    if (window == 0) return {};
                    return [display, window] { EXPECT_TRUE(apptest::PressCloseButton(display, window)); };
                  });
}
