/*
 * Runs helper processes for tests through posix_spawn and watches them by polling. The constructor
 * spawns and keeps the pid; Ended peeks at the state without reaping, so Stop and WaitForText can
 * poll it freely, and Reap alone collects the status and clears the pid. XvfbDisplay builds on
 * Child and ReadAll, learning its display number from a file the server writes.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testproc {
namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Child::Child(std::vector<std::string> argv, const std::vector<std::string>& env, const std::string& out, const std::string& err) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Sharing one open file description means one offset, so the two streams append rather than
  // overwrite each other.
  if (err.empty()) posix_spawn_file_actions_adddup2(&fa, 1, 2);
  else posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    bool replaced = false;
    for (const std::string& mine : env) {
      const std::string name = mine.substr(0, mine.find('='));
      // The "=" keeps the match to whole names: "DISPLAY" drops "DISPLAY=:0" but not
      // "DISPLAY_X=1". A bare name has no "=", so substr takes all of it.
      replaced |= kv.compare(0, name.size() + 1, name + "=") == 0;
    }
    if (!replaced) envs.push_back(kv);
  }
  for (const std::string& mine : env)
    if (mine.find('=') != std::string::npos) envs.push_back(mine);
  // These point into the strings of argv and envs, which must not change until the spawn returns.
  std::vector<char*> a, e;
  for (std::string& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  for (std::string& s : envs) e.push_back(s.data());
  e.push_back(nullptr);
  // posix_spawn does no PATH search, so argv[0] has to be a path.
  if (posix_spawn(&pid_, a[0], &fa, nullptr, a.data(), e.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&fa);
}

bool Child::Ended() const {
  siginfo_t info{};
  // With WNOHANG a running child also returns 0, leaving si_pid at 0, hence the pid comparison.
  return pid_ > 0 && waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

int Child::Reap() {
  int status = -1;
  if (pid_ > 0) waitpid(pid_, &status, 0);
  // Once reaped, the pid may be reused by the system; clearing it makes a later Stop do nothing.
  pid_ = -1;
  return status;
}

void Child::Stop(double graceSeconds) {
  if (pid_ <= 0) return;
  if (!Ended()) {
    kill(pid_, SIGTERM);
    const auto end = Clock::now() + std::chrono::duration<double>(graceSeconds);
    while (!Ended() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!Ended()) kill(pid_, SIGKILL);
  }
  Reap();
}

bool WaitForText(const std::string& path, const std::string& text, double seconds, const Child* alive) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (ReadAll(path).find(text) != std::string::npos) return true;
    if (alive && alive->Ended()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last read catches text written between the previous read and the child's end or the
  // deadline.
  return ReadAll(path).find(text) != std::string::npos;
}

XvfbDisplay::XvfbDisplay(const std::string& folder) {
  // Xvfb writes the display number it took to the file descriptor it is given.
  const std::string displayFile = folder + "/display.txt";
  // Opened without O_CLOEXEC so that the descriptor survives into the shell and, through exec,
  // Xvfb.
  const int fd = open(displayFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  server_ = std::make_unique<Child>(
      std::vector<std::string>{"/bin/sh", "-c",
                               "exec Xvfb -displayfd " + std::to_string(fd) + " -screen 0 1280x1024x24 -nolisten tcp"},
      std::vector<std::string>{}, folder + "/xvfb.out");
  close(fd);
  for (int i = 0; i < 100 && display_.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string text = ReadAll(displayFile);
    // The newline marks a complete number: "9" may be the start of "99\n", which gives ":99".
    if (!text.empty() && text.back() == '\n') display_ = ":" + text.substr(0, text.size() - 1);
  }
}

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0; }

}  // namespace testproc
