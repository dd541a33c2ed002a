#pragma once
// A transform as a rect transform, or null: a type comparison for the two usual types before a
// dynamic cast. Rects ask their parents for their sizes on every frame, up the whole tree, and a
// failed dynamic cast compares type names.
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

inline RectTransform* RectOf(Transform* t) {
  if (!t) return nullptr;
  const std::type_info& type = typeid(*t);
  if (type == typeid(RectTransform)) return static_cast<RectTransform*>(t);
  if (type == typeid(Transform)) return nullptr;
  return dynamic_cast<RectTransform*>(t);
}

// A component's transform as a rect transform, or null (also for no component).
inline RectTransform* RectOf(Component* c) { return c ? RectOf(&c->transform()) : nullptr; }

}  // namespace engine
