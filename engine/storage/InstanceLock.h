#pragma once
// One game process per data folder. Two processes on one folder would each keep their own cache of
// the store and overwrite each other's progress, so the game holds an exclusive lock on
// "<data folder>/instance.lock" for as long as it runs. The lock belongs to the process: it is
// released when the holder ends, also when it is killed.
//
//   auto instance = engine::InstanceLock::Acquire(engine.dataDir());
//   if (!instance) return 1;  // another process runs on this folder (logged)
#include <memory>
#include <string>

namespace engine {

class InstanceLock {
 public:
  static constexpr const char* kFileName = "instance.lock";

  // The lock, or nullptr when another process holds it (logged, with that process's id). A folder
  // where no lock file can be made gives a lock that holds nothing (logged): the store there
  // cannot be written either, so there is nothing for two processes to overwrite.
  static std::unique_ptr<InstanceLock> Acquire(const std::string& dataDir);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool held() const { return fd_ >= 0; }

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace engine
