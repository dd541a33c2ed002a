#include "platform/NativePlugin.h"

#include <map>
#include <mutex>

namespace {
std::mutex& ClassesMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::shared_ptr<NativePlugin>, std::less<>>& Classes() {
  static std::map<std::string, std::shared_ptr<NativePlugin>, std::less<>> classes;
  return classes;
}
}  // namespace

void NativeClasses::Install(const std::string& className, std::shared_ptr<NativePlugin> plugin) {
  std::lock_guard lock(ClassesMutex());
  Classes()[className] = std::move(plugin);
}

void NativeClasses::Remove(const std::string& className) {
  std::lock_guard lock(ClassesMutex());
  Classes().erase(className);
}

std::shared_ptr<NativePlugin> NativeClasses::Find(const std::string& className) {
  std::lock_guard lock(ClassesMutex());
  auto it = Classes().find(className);
  return it == Classes().end() ? nullptr : it->second;
}

void NativeClasses::Clear() {
  std::lock_guard lock(ClassesMutex());
  Classes().clear();
}
