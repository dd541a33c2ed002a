#include "engine/ui/Shown.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
bool WalkUp(const Component& c) {
  GameObject* go = c.gameObject();
  if (!go || !go->activeInHierarchy()) return false;
  for (Transform* t = &go->transform(); t; t = t->parent())
    if (const Canvas* canvas = t->gameObject()->GetComponent<Canvas>(); canvas && !canvas->enabled()) return false;
  return true;
}

// The last answers, by component, while the object trees keep their structure (the answer reads only
// activity, parents and canvases' enabled flags, and no component is freed while the version holds,
// so a kept address still names the component it was asked for). Per thread, as engines are.
struct ShownAnswer {
  const Component* component = nullptr;
  uint64_t version = 0;
  bool shown = false;
};
thread_local std::array<ShownAnswer, 32> shownAnswers;
}  // namespace

bool UnderShownCanvas(const Component& c) {
  const uint64_t version = GameObject::structureVersion();
  ShownAnswer& k = shownAnswers[std::hash<const Component*>{}(&c) / alignof(std::max_align_t) % shownAnswers.size()];
  if (k.component != &c || k.version != version) k = {&c, version, WalkUp(c)};
  return k.shown;
}

}  // namespace engine
