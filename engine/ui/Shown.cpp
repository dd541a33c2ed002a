#include "engine/ui/Shown.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool UnderShownCanvas(const Component& c) {
  GameObject* go = c.gameObject();
  if (!go || !go->activeInHierarchy()) return false;
  for (Transform* t = &go->transform(); t; t = t->parent())
    if (const Canvas* canvas = t->gameObject()->GetComponent<Canvas>(); canvas && !canvas->enabled()) return false;
  return true;
}

}  // namespace engine
