/*
 * Takes an exclusive flock on a file in the data folder and keeps the descriptor open for the life
 * of the object, since closing it gives up the lock. A lock held elsewhere ends in null, while any
 * other failure gives an object with descriptor -1.
 */
#include "engine/storage/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Logger.h"

namespace fs = std::filesystem;

namespace engine {

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::string& dataDir) {
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  const std::string path = (fs::path(dataDir) / kFileName).string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    Logger::Write(LogLevel::Warning, "InstanceLock: cannot create " + path + " (" + std::strerror(errno) +
                                         "); running without the single-instance lock");
    return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
  }
  // LOCK_NB makes a second instance fail at once instead of waiting for the first to end.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      char pid[32] = {};
      // The lock is advisory, so the holder's id can be read without it.
      const ssize_t n = ::pread(fd, pid, sizeof(pid) - 1, 0);
      std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : std::string();
      while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
      Logger::Write(LogLevel::Error, "The game is already running with the data folder " + dataDir +
                                         (holder.empty() ? "" : " (process " + holder + ")") + "; this instance exits");
      ::close(fd);
      return nullptr;
    }
    Logger::Write(LogLevel::Warning, "InstanceLock: cannot lock " + path + " (" + std::strerror(err) +
                                         "); running without the single-instance lock");
    ::close(fd);
    return std::unique_ptr<InstanceLock>(new InstanceLock(-1));
  }
  // The holder's process id, for the message a second instance gives.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Done only with the lock held. Truncating first removes a longer old id: "987" and a newline
  // written over "51234" would leave a stray 4 behind.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock holds all the same; only the message of a second instance loses the id.
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
