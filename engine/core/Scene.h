#pragma once
// Scenes by build index. A scene is built by its registered builder function; a single load
// destroys every object that is not marked DontDestroyOnLoad, an additive load keeps them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  // Root objects in order (destroyed ones included until freed).
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  // A root object by name (nullptr when missing or destroyed).
  GameObject* FindRoot(const std::string& name) const;

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  friend class Engine;
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = true;
  std::vector<GameObject*> roots_;
};

struct AsyncOperation {
  bool isDone = false;
  float progress = 0.f;
  bool allowSceneActivation = true;
  Event<> completed;
};

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  void RegisterScene(int buildIndex, std::string name, std::function<void(Scene&)> build);
  int sceneCountInBuildSettings() const;
  // -1 when unknown.
  int BuildIndexOf(const std::string& name) const;

  // Loads now: builds the scene and makes it active (a Single load makes it the only scene;
  // the others' objects are destroyed unless they survive loads). Returns nullptr for an unknown index.
  Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads at the start of the next frame; isDone turns true then.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects and removes it at the start of the next frame.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

  Scene* GetActiveScene() const { return active_; }
  bool SetActiveScene(Scene* scene);
  Scene* GetSceneByBuildIndex(int buildIndex) const;
  Scene* GetSceneByName(const std::string& name) const;
  int sceneCount() const { return static_cast<int>(loaded_.size()); }
  Scene* GetSceneAt(int i) const;
  // The scene holding the objects that survive loads.
  Scene* dontDestroyOnLoadScene() const { return ddol_.get(); }

  Event<Scene*, LoadSceneMode> sceneLoaded;
  Event<Scene*> sceneUnloaded;
  Event<Scene*, Scene*> activeSceneChanged;

  // Engine internals: runs queued async operations; frees retired scenes after the destroy flush.
  void ProcessPending();
  void ReleaseRetired();
  void DestroyEverything();

 private:
  struct Entry {
    std::string name;
    std::function<void(Scene&)> build;
  };
  struct Pending {
    bool load;
    int buildIndex;
    Scene* scene;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
  };
  void Unload(Scene* s);
  Scene* Untitled();

  std::vector<std::unique_ptr<Entry>> entries_;  // index = build index
  std::vector<std::unique_ptr<Scene>> loaded_;
  std::vector<std::unique_ptr<Scene>> retired_;
  std::unique_ptr<Scene> ddol_;
  Scene* active_ = nullptr;
  std::vector<Pending> pending_;
};

}  // namespace engine
