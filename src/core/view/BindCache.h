#pragma once
// The components a binder found below a path, by kind. Looked up by path and then by kind without
// building a key, since views and widgets ask for their children on every refresh.
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class BindCache {
 public:
  // The kept component of kind T at `path`, while it lives.
  template <class T>
  T* Find(std::string_view path) const {
    auto found = map_.find(path);
    if (found == map_.end()) return nullptr;
    for (const Cached& cached : found->second)
      if (*cached.kind == typeid(T))
        if (engine::Component* c = cached.ref.GetAlive()) return static_cast<T*>(c);
    return nullptr;
  }
  template <class T>
  void Keep(std::string_view path, T* component) {
    auto found = map_.find(path);
    if (found == map_.end()) found = map_.emplace(std::string(path), std::vector<Cached>{}).first;
    for (Cached& cached : found->second)
      if (*cached.kind == typeid(T)) {
        cached.ref = engine::Ref<engine::Component>(component);
        return;
      }
    found->second.push_back({&typeid(T), engine::Ref<engine::Component>(component)});
  }
  void Clear() { map_.clear(); }

 private:
  struct Cached {
    const std::type_info* kind;
    engine::Ref<engine::Component> ref;
  };
  std::map<std::string, std::vector<Cached>, std::less<>> map_;
};
