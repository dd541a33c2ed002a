#include "engine/render/SceneVisit.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
void Walk(GameObject* go, const std::function<void(GameObject*)>& fn) {
  if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return;
  fn(go);
  for (Transform* child : go->transform().children()) Walk(child->gameObject(), fn);
}
}  // namespace

void VisitActiveObjects(Engine& engine, const std::function<void(GameObject*)>& fn) {
  // The lists are kept from one visit to the next, so a frame's visit allocates nothing once warm;
  // a visit started from inside a callback gets lists of its own.
  static thread_local int depth = 0;
  static thread_local std::vector<Scene*> keptScenes;
  static thread_local std::vector<GameObject*> keptRoots;
  std::vector<Scene*> ownScenes;
  std::vector<GameObject*> ownRoots;
  std::vector<Scene*>& scenes = depth == 0 ? keptScenes : ownScenes;
  std::vector<GameObject*>& roots = depth == 0 ? keptRoots : ownRoots;
  struct Nest {
    int& d;
    explicit Nest(int& v) : d(v) { ++d; }
    ~Nest() { --d; }
  } nest(depth);
  scenes.clear();
  SceneManager& sm = engine.scenes();
  for (int i = 0; i < sm.sceneCount(); ++i)
    if (Scene* s = sm.GetSceneAt(i)) scenes.push_back(s);
  if (Scene* d = sm.dontDestroyOnLoadScene()) {
    bool seen = false;
    for (Scene* s : scenes) seen |= s == d;
    if (!seen) scenes.push_back(d);
  }
  for (Scene* s : scenes) {
    // Copy: a callback may create objects (they are picked up next frame).
    roots.assign(s->GetRootGameObjects().begin(), s->GetRootGameObjects().end());
    for (GameObject* root : roots) Walk(root, fn);
  }
}

}  // namespace engine
