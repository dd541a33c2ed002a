/*
 * Builds, switches and tears down scenes. A load first unloads the old scenes if it is a Single
 * one, runs the registered builder with the new scene active, then raises the events; async
 * requests only queue up until ProcessPending runs them in order. Unloaded scenes move from
 * loaded_ to retired_ and are freed by ReleaseRetired once their root list is empty, so pointers
 * to them outlive the unload.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Logger.h"

namespace engine {

GameObject* Scene::FindRoot(const std::string& name) const {
  for (GameObject* g : roots_)
    if (!g->IsDestroyed() && g->name == name) return g;
  return nullptr;
}

SceneManager::SceneManager() {
  // This scene is kept out of loaded_, so a Single load never unloads it and GetSceneAt never
  // returns it.
  ddol_ = std::make_unique<Scene>();
  ddol_->name_ = "DontDestroyOnLoad";
  active_ = Untitled();
}

SceneManager::~SceneManager() = default;

Scene* SceneManager::Untitled() {
  auto s = std::make_unique<Scene>();
  s->name_ = "Untitled";
  Scene* raw = s.get();
  loaded_.push_back(std::move(s));
  return raw;
}

void SceneManager::RegisterScene(int buildIndex, std::string name, std::function<void(Scene&)> build) {
  if (buildIndex < 0 || buildIndex > 1024) {
    Logger::Write(LogLevel::Error, "SceneManager: bad build index " + std::to_string(buildIndex));
    return;
  }
  // Gaps stay null: index 5 on an empty table makes six entries, five of them null, hence the null
  // checks elsewhere. An index registered twice keeps the later builder.
  if (static_cast<size_t>(buildIndex) >= entries_.size()) entries_.resize(static_cast<size_t>(buildIndex) + 1);
  entries_[static_cast<size_t>(buildIndex)] = std::make_unique<Entry>(Entry{std::move(name), std::move(build)});
}

int SceneManager::sceneCountInBuildSettings() const {
  int n = 0;
  for (auto& e : entries_)
    if (e) ++n;
  return n;
}

int SceneManager::BuildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i] && entries_[i]->name == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::Unload(Scene* s) {
  auto it = std::find_if(loaded_.begin(), loaded_.end(), [s](auto& p) { return p.get() == s; });
  if (it == loaded_.end()) return;
  // Works on a copy, so changes to the root list during Destroy cannot upset the loop.
  std::vector<GameObject*> roots = s->roots_;
  for (GameObject* g : roots) GameObject::Destroy(g);
  s->loaded_ = false;
  // The scene is moved out before the erase, which would otherwise free the object that
  // sceneUnloaded is about to receive.
  retired_.push_back(std::move(*it));
  loaded_.erase(it);
  sceneUnloaded.Invoke(s);
}

Scene* SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= entries_.size() || !entries_[static_cast<size_t>(buildIndex)]) {
    Logger::Write(LogLevel::Error, "SceneManager: no scene with build index " + std::to_string(buildIndex));
    return nullptr;
  }
  Entry& entry = *entries_[static_cast<size_t>(buildIndex)];
  Scene* previousActive = active_;
  if (mode == LoadSceneMode::Single) {
    std::vector<Scene*> old;
    for (auto& s : loaded_) old.push_back(s.get());
    for (Scene* s : old) Unload(s);
    active_ = nullptr;
  }
  auto owned = std::make_unique<Scene>();
  owned->name_ = entry.name;
  owned->buildIndex_ = buildIndex;
  Scene* s = owned.get();
  loaded_.push_back(std::move(owned));
  active_ = s;  // objects made by the builder go into the new scene
  if (entry.build) {
    // A builder that throws does not undo the load: the scene stays loaded with whatever was made
    // so far, the events still fire and the caller gets a non-null pointer.
    try {
      entry.build(*s);
    } catch (const std::exception& e) {
      Logger::Write(LogLevel::Error, "SceneManager: building scene '" + entry.name + "' failed: " + e.what());
    } catch (...) {
      Logger::Write(LogLevel::Error, "SceneManager: building scene '" + entry.name + "' failed");
    }
  }
  // An additive load borrows active_ only for the build. The previous scene gets it back unless it
  // was unloaded meanwhile; when it does, activeSceneChanged stays silent.
  if (mode == LoadSceneMode::Additive && previousActive && previousActive->loaded_) active_ = previousActive;
  sceneLoaded.Invoke(s, mode);
  if (active_ != previousActive) activeSceneChanged.Invoke(previousActive, active_);
  return s;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  int i = BuildIndexOf(name);
  if (i < 0) {
    Logger::Write(LogLevel::Error, "SceneManager: no scene named '" + name + "'");
    return nullptr;
  }
  return LoadScene(i, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back(Pending{true, buildIndex, nullptr, mode, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  int i = BuildIndexOf(name);
  if (i < 0) Logger::Write(LogLevel::Error, "SceneManager: no scene named '" + name + "'");
  return LoadSceneAsync(i, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
  // The index is resolved now, so a scene whose own load is still queued is not found.
  return UnloadSceneAsync(GetSceneByBuildIndex(buildIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back(Pending{false, scene ? scene->buildIndex_ : -1, scene, LoadSceneMode::Single, op});
  return op;
}

void SceneManager::ProcessPending() {
  if (pending_.empty()) return;
  std::vector<Pending> work;
  // Requests made by builders or handlers during this pass go into the emptied pending_ and wait
  // for the next call.
  work.swap(pending_);
  for (auto& p : work) {
    if (p.load) {
      LoadScene(p.buildIndex, p.mode);
    } else {
      // The scene may have been freed since it was queued, so its pointer is only compared until a
      // match proves it is loaded.
      bool found = std::any_of(loaded_.begin(), loaded_.end(), [&](auto& s) { return s.get() == p.scene; });
      if (found) {
        Scene* prevActive = active_;
        Unload(p.scene);
        if (active_ == p.scene) {
          active_ = loaded_.empty() ? Untitled() : loaded_.front().get();
          activeSceneChanged.Invoke(prevActive, active_);
        } else if (loaded_.empty()) {
          active_ = Untitled();
        }
      } else {
        Logger::Write(LogLevel::Warning, "SceneManager: unload of a scene that is not loaded");
      }
    }
    // Set for failed requests too: isDone means handled, not succeeded.
    p.op->progress = 1.f;
    p.op->isDone = true;
    p.op->completed.Invoke();
  }
}

void SceneManager::ReleaseRetired() {
  // A retired scene stays until none of its objects remain.
  retired_.erase(std::remove_if(retired_.begin(), retired_.end(), [](auto& s) { return s->roots_.empty(); }),
                 retired_.end());
}

void SceneManager::DestroyEverything() {
  std::vector<GameObject*> roots;
  for (auto& s : loaded_) roots.insert(roots.end(), s->roots_.begin(), s->roots_.end());
  for (auto& s : retired_) roots.insert(roots.end(), s->roots_.begin(), s->roots_.end());
  roots.insert(roots.end(), ddol_->roots_.begin(), ddol_->roots_.end());
  for (GameObject* g : roots) GameObject::Destroy(g);
}

bool SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || !scene->loaded_) return false;
  // The scene's own flag is not enough: the DontDestroyOnLoad scene has it set too, but is not in
  // this list and so cannot become active.
  bool ours = std::any_of(loaded_.begin(), loaded_.end(), [&](auto& s) { return s.get() == scene; });
  if (!ours) return false;
  Scene* prev = active_;
  active_ = scene;
  if (prev != scene) activeSceneChanged.Invoke(prev, scene);
  return true;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  // The Untitled scene has index -1, so a negative argument must not match.
  for (auto& s : loaded_)
    if (s->buildIndex_ == buildIndex && buildIndex >= 0) return s.get();
  return nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : loaded_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

Scene* SceneManager::GetSceneAt(int i) const {
  if (i < 0 || i >= static_cast<int>(loaded_.size())) return nullptr;
  return loaded_[static_cast<size_t>(i)].get();
}

}  // namespace engine
