#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace testproc {

// A child process with its output in files (stderr into stdout's file unless `err` names one),
// ended when this goes (TERM, then KILL after a few seconds) if it still runs. `env` holds
// VAR=value entries to set and bare VAR names to unset.
class Child {
 public:
  Child(std::vector<std::string> argv, const std::vector<std::string>& env, const std::string& out, const std::string& err = "");
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // True once the whole process has ended; it is left unreaped, so that its figures in /proc stay
  // readable until Reap().
  bool Ended() const;
  // Waits for the end; the wait status (-1 when there is no process).
  int Reap();
  // TERM, up to `graceSeconds` for the end, then KILL; reaped.
  void Stop(double graceSeconds = 5);

 private:
  pid_t pid_ = -1;
};

// Waits until the file holds the text, at most `seconds`; gives up early once `alive` has ended.
bool WaitForText(const std::string& path, const std::string& text, double seconds, const Child* alive = nullptr);

// An X server of its own (Xvfb, 1280x1024), its display number picked by the server; `display()`
// is empty when it did not come up (its output is in `folder`/xvfb.out).
class XvfbDisplay {
 public:
  explicit XvfbDisplay(const std::string& folder);
  const std::string& display() const { return display_; }
  pid_t pid() const { return server_ ? server_->pid() : -1; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

// The whole file as bytes ("" when it cannot be read).
std::string ReadAll(const std::string& path);

// True when `tool` is on the PATH.
bool OnPath(const std::string& tool);

}  // namespace testproc
