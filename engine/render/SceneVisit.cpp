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
  SceneManager& sm = engine.scenes();
  std::vector<Scene*> scenes;
  for (int i = 0; i < sm.sceneCount(); ++i)
    if (Scene* s = sm.GetSceneAt(i)) scenes.push_back(s);
  if (Scene* d = sm.dontDestroyOnLoadScene()) {
    bool seen = false;
    for (Scene* s : scenes) seen |= s == d;
    if (!seen) scenes.push_back(d);
  }
  for (Scene* s : scenes) {
    // Copy: a callback may create objects (they are picked up next frame).
    std::vector<GameObject*> roots = s->GetRootGameObjects();
    for (GameObject* root : roots) Walk(root, fn);
  }
}

}  // namespace engine
