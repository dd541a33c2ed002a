/*
 * Keeps the table of native classes by name and guards it with one mutex, taken for the length of
 * a single operation. Installing under a name already present replaces its object.
 */
#include "platform/NativePlugin.h"

#include <map>
#include <mutex>

#include "platform/PlatformContext.h"

namespace {

// The classes this process can reach, kept in the platform context.
struct Classes {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<NativePlugin>, std::less<>> byName;
};

Classes& Installed() { return PlatformContext::Current().Get<Classes>(); }

}  // namespace

void NativeClasses::Install(const std::string& className, std::shared_ptr<NativePlugin> plugin) {
  Classes& c = Installed();
  std::lock_guard lock(c.mutex);
  c.byName[className] = std::move(plugin);
}

void NativeClasses::Remove(const std::string& className) {
  Classes& c = Installed();
  std::lock_guard lock(c.mutex);
  c.byName.erase(className);
}

std::shared_ptr<NativePlugin> NativeClasses::Find(const std::string& className) {
  Classes& c = Installed();
  std::lock_guard lock(c.mutex);
  auto it = c.byName.find(className);
  // The handle is copied under the lock, so it stays usable after Remove, Clear or a replacing
  // Install.
  return it == c.byName.end() ? nullptr : it->second;
}

void NativeClasses::Clear() {
  Classes& c = Installed();
  std::lock_guard lock(c.mutex);
  c.byName.clear();
}
