#pragma once
// The child-path binder of widgets (components that are not views): finds a child by slash path
// below its root the first time it is asked for, takes its component of kind T and caches a weak
// handle to it. A missing path, or a child without that component, is logged once and kept in
// missing(), which the widget tests check against the real templates.
//
//   ChildBinder binder;
//   binder.SetRoot(gameObject());
//   auto* label = binder.Get<engine::RichText>("ui_pop_node_rect/ui_pop_tmpu");
//
// A widget that lists its paths with their kinds (ChildPath) binds them all at once with BindEach,
// and its tests check the same list against the template.
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "src/core/view/BindCache.h"
#include "src/core/Log.h"

// The component a bound child path is read as. A scroll path is bound as its rect: the widget adds
// the scroll view when the template has none.
enum class ChildPathKind { Rect, RichText, Image, Object, Input, Scroll };
struct ChildPath {
  const char* path;
  ChildPathKind kind;
};

class ChildBinder {
 public:
  void SetRoot(engine::GameObject* root) {
    root_ = root ? root->ref() : engine::Ref<engine::GameObject>();
    Forget();
  }
  engine::GameObject* root() const { return root_.GetAlive(); }

  template <class T>
  T* Get(std::string_view path) {
    if (T* kept = components_.Find<T>(path)) return kept;
    engine::GameObject* go = Object(path);
    T* c = go ? go->GetComponent<T>() : nullptr;
    if (!c) {
      if (go) Missing(std::string(path) + '#' + typeid(T).name());
      return nullptr;
    }
    components_.Keep(path, c);
    return c;
  }

  engine::GameObject* Object(std::string_view path) {
    auto found = objects_.find(path);
    if (found != objects_.end())
      if (engine::GameObject* go = found->second.GetAlive()) return go;
    engine::GameObject* r = root_.GetAlive();
    engine::GameObject* go = r ? (path.empty() ? r : r->Find(path)) : nullptr;
    if (!go) {
      Missing(std::string(path));
      return nullptr;
    }
    if (found != objects_.end()) found->second = go->ref();
    else objects_.emplace(std::string(path), go->ref());
    return go;
  }

  // Binds every path as its kind (a missing one is logged and kept in missing()).
  void BindEach(const std::vector<ChildPath>& paths);

  // The child's rect (none when missing).
  engine::RectTransform* Rect(std::string_view path) { return Get<engine::RectTransform>(path); }
  // Sets the child's active flag when it exists.
  void SetActive(std::string_view path, bool active) {
    if (engine::GameObject* go = Object(path)) go->SetActive(active);
  }

  void Forget() {
    components_.Clear();
    objects_.clear();
  }
  const std::vector<std::string>& missing() const { return missing_; }

 private:
  void Missing(const std::string& what) {
    for (const std::string& m : missing_)
      if (m == what) return;
    missing_.push_back(what);
    Log::Error("ChildBinder: no " + what + " below " + (root_.GetAlive() ? root_.GetAlive()->name : std::string("(none)")));
  }
  engine::Ref<engine::GameObject> root_;
  BindCache components_;
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> objects_;
  std::vector<std::string> missing_;
};
